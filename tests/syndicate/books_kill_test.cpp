// The books killed at random moments: a distribution leaves all of its bookings or none, a deposit
// its booking or none, the database passes its integrity check, and the protocol keeps whole lines.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "base/textfile.h"
#include "syndicate/accounts.h"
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

std::string integrityCheck(const std::string& home) {
    Database db;
    db.open(databasePath(home));
    std::string verdict;
    sqlite3_exec(
        db.handle(), "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0;
        },
        &verdict, nullptr);
    return verdict;
}

// Kills `body` (run in a child process) after `killAfter` unless it has ended first.
bool runAndKill(const std::function<void()>& body, std::chrono::microseconds killAfter) {
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            body();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    std::this_thread::sleep_for(killAfter);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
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
        ASSERT_EQ(integrityCheck(dir.path()), "ok") << "run " << run;
        expected = done;
    }
    EXPECT_GT(killedRuns, 0);
}

TEST(BookingKill, AKilledDepositLeavesItsBookingOrNoneAndTheProtocolWholeLines) {
    test::TempDir dir;
    std::int64_t id = 0;
    {
        Database db;
        db.open(databasePath(dir.path()));
        PlayerRecord p;
        p.Name = "J\u00fcrgen";
        savePlayer(db, p);
        id = p.id;
    }
    const std::string protocol = dir.path() + kProtocolFileName;
    std::mt19937 random(20201014);
    std::uniform_int_distribution<int> moment(200, 30000);
    int killed = 0;
    for (int run = 0; run < kRuns; ++run) {
        killed += runAndKill(
            [&] {
                Database db;
                db.open(databasePath(dir.path()));
                for (;;) bookDeposit(db, protocol, id, 1, currentMoment());
            },
            std::chrono::microseconds(moment(random)));
        ASSERT_EQ(integrityCheck(dir.path()), "ok") << "run " << run;
        Database db;
        db.open(databasePath(dir.path()));
        const double balance = findPlayer(db, "J\u00fcrgen")->Guthaben;
        ASSERT_EQ(balance, static_cast<double>(static_cast<long>(balance))) << "run " << run << ": a part of a deposit";
        // The protocol line follows the booking: it may miss the last booking, never have one too many.
        // A child killed before its first booking leaves no protocol.
        const auto lines = fileExists(protocol) ? readTextLines(protocol) : std::vector<std::string>{};
        ASSERT_TRUE(lines.has_value());
        long whole = 0;
        for (const auto& l : *lines) whole += l.find("\tneues Guthaben:") != std::string::npos;
        ASSERT_TRUE(whole == static_cast<long>(balance) || whole + 1 == static_cast<long>(balance))
            << "run " << run << ": " << whole << " protocol lines for a balance of " << balance;
    }
    EXPECT_GT(killed, 0);
}

TEST(BookingKill, AKilledProtocolAppendKeepsWholeLinesAndTheNextStartsOnItsOwnLine) {
    test::TempDir dir;
    const std::string protocol = dir.path() + kProtocolFileName;
    std::vector<std::string> batch;
    for (int i = 0; i < 400; ++i) batch.push_back("13.06.2020 18:05:09\tSpieler " + std::to_string(i) + "\tEinsatz: 1");
    std::mt19937 random(20201015);
    std::uniform_int_distribution<int> moment(100, 20000);
    for (int run = 0; run < kRuns; ++run) {
        runAndKill([&] { for (;;) appendProtocol(protocol, batch); }, std::chrono::microseconds(moment(random)));
        ASSERT_TRUE(appendProtocol(protocol, {"Ende " + std::to_string(run)}));
        const auto lines = readTextLines(protocol);
        ASSERT_TRUE(lines.has_value());
        ASSERT_EQ(lines->back(), "Ende " + std::to_string(run));
        // Every other line is a line of a batch, or the beginning of one that a kill cut short.
        for (const auto& l : *lines) {
            if (l.rfind("Ende ", 0) == 0) continue;
            const bool ofBatch = std::any_of(batch.begin(), batch.end(), [&](const std::string& b) { return b.rfind(l, 0) == 0; });
            ASSERT_TRUE(ofBatch) << "run " << run << ": " << l;
        }
        std::filesystem::remove(protocol);
    }
}

}  // namespace
}  // namespace quintor
