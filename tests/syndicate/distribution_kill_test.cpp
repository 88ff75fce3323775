// A distribution killed at a random moment leaves all of its bookings or none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "syndicate/books.h"
#include "support/test_support.h"

namespace quintor {
namespace {

constexpr int kPlayers = 40;
constexpr int kRuns = 30;

// Runs one stake distribution of kPlayers euro (1 per player) in a child process; kills it after
// `killAfter` unless it has ended. Returns the child's wall time when it was not killed.
std::chrono::microseconds runChild(const std::string& home, std::chrono::microseconds killAfter, bool* killed) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        try {
            Database db;
            db.open(databasePath(home));
            distributeAmount(db, home + kProtocolFileName, Distribution::Stake, kPlayers, currentMoment());
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    *killed = false;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - start >= killAfter) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            *killed = WIFSIGNALED(status);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (!*killed) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

// How many whole distributions the players' stakes show; fails when the players disagree.
int completedDistributions(const std::string& home) {
    Database db;
    db.open(databasePath(home));
    auto players = listPlayers(db);
    EXPECT_EQ(players.size(), static_cast<size_t>(kPlayers));
    const double first = players.front().Einsatz;
    for (const auto& p : players) {
        EXPECT_EQ(p.Einsatz, first) << p.Name << ": a distribution was booked for some players only";
        EXPECT_EQ(p.Guthaben, -p.Einsatz) << p.Name;
    }
    return static_cast<int>(first);
}

TEST(DistributionKill, AKilledDistributionLeavesAllBookingsOrNone) {
    test::TempDir dir;
    {
        Database db;
        db.open(databasePath(dir.path()));
        inTransaction(db, [&] {
            for (int i = 0; i < kPlayers; ++i) {
                PlayerRecord p;
                p.Name = "Spieler " + std::to_string(1000 + i);
                savePlayer(db, p);
            }
        });
    }
    bool killed = false;
    auto full = runChild(dir.path(), std::chrono::seconds(60), &killed);
    ASSERT_FALSE(killed);
    int expected = 1;
    ASSERT_EQ(completedDistributions(dir.path()), expected);

    std::mt19937 random(20200613);
    std::uniform_int_distribution<long long> moment(0, full.count() * 5 / 4);
    int killedRuns = 0;
    for (int run = 0; run < kRuns; ++run) {
        runChild(dir.path(), std::chrono::microseconds(moment(random)), &killed);
        killedRuns += killed;
        int done = completedDistributions(dir.path());
        ASSERT_TRUE(done == expected || done == expected + 1) << "run " << run;
        expected = done;
    }
    EXPECT_GT(killedRuns, 0);
}

}  // namespace
}  // namespace quintor
