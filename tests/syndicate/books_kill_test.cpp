// The books killed at random moments: a distribution leaves all of its bookings or none, a deposit
// its booking or none, the database passes its integrity check, and the protocol keeps whole lines.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "base/numbers.h"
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

TEST(BookingKill, AKilledDepositLeavesItsBookingOrNoneAndTheNextStartCompletesTheProtocol) {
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
        // Each protocol line names the balance after its deposit. The lines are stored with their
        // booking and written to the file after it; the next start writes what a kill kept from the
        // file. After it, the balances in the protocol rise one by one up to the balance: no line is
        // missing and none is there twice. A child killed before its first booking leaves no protocol.
        ASSERT_TRUE(writePendingProtocol(db, protocol)) << "run " << run;
        const auto lines = fileExists(protocol) ? readTextLines(protocol) : std::vector<std::string>{};
        ASSERT_TRUE(lines.has_value());
        const std::string marker = "\tneues Guthaben:";
        long last = 0;
        for (const auto& l : *lines) {
            const auto at = l.find(marker);
            if (at == std::string::npos) continue;
            const long shown = std::stol(l.substr(at + marker.size()));
            ASSERT_EQ(shown, last + 1) << "run " << run << ": " << l;
            last = shown;
        }
        ASSERT_EQ(last, static_cast<long>(balance)) << "run " << run << ": the protocol ends at " << last;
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

// ---- crediting and distributing a win --------------------------------------------------------

constexpr int kSlips = 30;
constexpr double kWinPerSlip = 0.4;  // 30 slips: 12 euro, 0,30 for each of 40 players

// kSlips slips that play every draw from 01.01.2020 on, and kPlayers players of one share each.
void setUpWinners(const std::string& home) {
    Database db;
    db.open(databasePath(home));
    inTransaction(db, [&] {
        for (int i = 0; i < kPlayers; ++i) {
            PlayerRecord p;
            p.Name = "Spieler " + std::to_string(1000 + i);
            savePlayer(db, p);
        }
        for (int i = 0; i < kSlips; ++i) {
            SlipRecord s{.Datum = static_cast<DayNumber>(dayFromCivil(2020, 1, 1)), .Losnummer = std::to_string(1000000 + i),
                         .Spieldauer = 0, .SaMi = 2, .Tipps = "01,02,03,04,05,06:Normal"};
            saveSlip(db, s);
        }
    });
}

CreditResult creditDraw(const std::string& home, DayNumber draw) {
    Database db;
    db.open(databasePath(home));
    return creditAndDistribute(db, home + kProtocolFileName, draw, [](const SlipRecord&) { return kWinPerSlip; },
                               {.distribute = true, .amount = std::nullopt}, draw + 0.5);
}

// How many draws were credited and distributed whole; fails on any half of one, and on a protocol
// that misses a booking or holds one twice (after the catch-up of the next start).
int wholeCredits(const std::string& home, const std::vector<DayNumber>& draws) {
    Database db;
    db.open(databasePath(home));
    EXPECT_TRUE(writePendingProtocol(db, home + kProtocolFileName));
    int credited = 0;
    for (DayNumber d : draws) {
        int slips = 0;
        for (const auto& s : listSlips(db)) slips += wasCredited(db, s.Datum, s.Losnummer, d);
        EXPECT_TRUE(slips == 0 || slips == kSlips) << formatDate(d) << ": " << slips << " slips credited";
        credited += slips == kSlips;
    }
    for (const auto& s : listSlips(db))
        EXPECT_EQ(std::llround(s.Gewonnen * 100), std::llround(credited * kWinPerSlip * 100)) << s.Losnummer;
    for (const auto& p : listPlayers(db)) {
        EXPECT_EQ(std::llround(p.Gewinn * 100), credited * 30) << p.Name << ": a win paid to some players only";
        EXPECT_EQ(p.Guthaben, p.Gewinn) << p.Name;
    }
    const auto lines = fileExists(home + kProtocolFileName) ? *readTextLines(home + kProtocolFileName)
                                                            : std::vector<std::string>{};
    EXPECT_EQ(lines.size(), static_cast<size_t>(credited * kPlayers)) << "protocol lines";
    std::set<std::string> distinct(lines.begin(), lines.end());
    EXPECT_EQ(distinct.size(), lines.size()) << "a line written twice";
    EXPECT_EQ(allBookingLines(db).size(), lines.size());
    return credited;
}

TEST(CreditKill, AKilledCreditAndDistributionLeavesAllOfItOrNoneAndAWholeProtocol) {
    test::TempDir dir;
    setUpWinners(dir.path());
    std::vector<DayNumber> draws;
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(creditDraw(dir.path(), dayFromCivil(2020, 1, 4)).error.empty());
    const auto full = std::chrono::steady_clock::now() - start;
    draws.push_back(dayFromCivil(2020, 1, 4));
    ASSERT_EQ(wholeCredits(dir.path(), draws), 1);

    std::mt19937 random(20200104);
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(full).count() * 5 / 4);
    int killed = 0, expected = 1;
    for (int run = 0; run < kRuns; ++run) {
        const DayNumber draw = dayFromCivil(2020, 1, 8) + 7 * run;
        draws.push_back(draw);
        killed += runAndKill([&] { creditDraw(dir.path(), draw); }, std::chrono::microseconds(moment(random)));
        ASSERT_EQ(integrityCheck(dir.path()), "ok") << "run " << run;
        const int done = wholeCredits(dir.path(), draws);
        ASSERT_TRUE(done == expected || done == expected + 1) << "run " << run;
        expected = done;
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(killed, 0);
    // a draw credited before is not credited again, killed or not
    EXPECT_NE(creditDraw(dir.path(), dayFromCivil(2020, 1, 4)).error.find("schon gutgeschrieben"), std::string::npos);
    EXPECT_EQ(wholeCredits(dir.path(), draws), expected);
}

// Runs `body` in two processes that start at the same moment; their exit codes.
std::array<int, 2> runTwice(const std::function<int()>& body) {
    int ready[2], go[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(go), 0);
    std::array<pid_t, 2> pids{};
    for (auto& pid : pids) {
        pid = fork();
        if (pid == 0) {
            char c = 0;
            if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(9);
            int code = 1;
            try {
                code = body();
            } catch (...) {
                code = 1;
            }
            _exit(code);
        }
    }
    char c = 0;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(write(go[1], "gg", 2), 2);
    std::array<int, 2> codes{};
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        waitpid(pids[static_cast<size_t>(i)], &status, 0);
        codes[static_cast<size_t>(i)] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
    return codes;
}

TEST(CreditConcurrency, TwoProcessesCreditingTheSameDrawPayItOnce) {
    test::TempDir dir;
    setUpWinners(dir.path());
    std::vector<DayNumber> draws;
    for (int round = 0; round < 8; ++round) {
        const DayNumber draw = dayFromCivil(2020, 2, 1) + 7 * round;
        draws.push_back(draw);
        auto codes = runTwice([&] {
            CreditResult r = creditDraw(dir.path(), draw);
            if (r.error.empty()) return 0;
            return r.error.find("schon gutgeschrieben") != std::string::npos ? 3 : 1;
        });
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, (std::array<int, 2>{0, 3})) << "round " << round;
        ASSERT_EQ(wholeCredits(dir.path(), draws), round + 1);
    }
}

TEST(SlipConcurrency, TwoProcessesRecordingTheSameSlipStoreItOnce) {
    test::TempDir dir;
    {
        Database db;
        db.open(databasePath(dir.path()));
    }
    for (int round = 0; round < 10; ++round) {
        const std::string lot = std::to_string(2000000 + round);
        auto codes = runTwice([&] {
            Database db;
            db.open(databasePath(dir.path()));
            RecordingPrompts ask;
            ask.yesAnswer = false;
            SlipRecord s{.Datum = static_cast<DayNumber>(dayFromCivil(2020, 6, 6)), .Losnummer = lot, .Einsatz = 1.2,
                         .Tipps = "01,02,03,04,05,06:Normal"};
            try {
                return recordSlip(db, s, ask) ? 0 : 3;
            } catch (const DatabaseError&) {
                return 3;  // refused as a slip recorded already
            }
        });
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, (std::array<int, 2>{0, 3})) << "round " << round;
    }
    Database db;
    db.open(databasePath(dir.path()));
    EXPECT_EQ(listSlips(db).size(), 10u);
}

}  // namespace
}  // namespace quintor
