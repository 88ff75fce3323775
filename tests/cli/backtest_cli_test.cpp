/*
 * Runs the backtest, repeat-test and tip-search commands on a temporary home and checks exit code,
 * both output streams and the Test.txt they leave behind. The synthetic draws stay in memory as
 * well as on disk, so a test picks a draw by index and knows its date and numbers in advance. The
 * analysis is also run in process with the same input, and the command must report the same
 * counters and text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backtest/historical_analysis.h"
#include "base/textfile.h"
#include "draws/history_file.h"
#include "generator/generator_fixtures.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::CliRun;

// A Home with 120 synthetic draws (Wednesday and Saturday, 05.01.2011 to 14.09.2011).
class BacktestCli : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no command runs on a home without
    // its history.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"), history, &error)) << error;
    }
    CliRun run(const std::string& args) { return test::runCli(home, args); }
    std::string dateOf(size_t i) const { return formatDate(history[i].date); }

    test::TempDir home;
    std::vector<DrawRecord> history = test::syntheticHistory(120);
};

TEST_F(BacktestCli, AnalysisPrintsAndWritesTheReportOfTheCore) {
    // The start draw has index 80, which leaves the draws 80 to 119: 120 - 80 = 40 passes. A fixed
    // --today keeps the result independent of the clock.
    CliRun r = run("backtest --seed 12345 --date " + dateOf(80) + " --today 01.01.2030 --start 01.01.2011 --json");
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);

    // These fields repeat the options of the command above one for one; change both together or
    // the counters no longer match.
    AnalysisInput in;
    in.historyPath = home.file("Zahlen08.dat");
    in.chosenDate = history[80].date;
    in.today = *parseDate("01.01.2030");
    in.statisticsStart = *parseDate("01.01.2011");
    in.luckyNumber = 12345;
    RandomGenerator random;
    in.random = &random;
    BacktestHost quiet;
    AnalysisResult core = runHistoricalAnalysis(quiet, in);

    EXPECT_EQ(j["passes"], core.counters.passes);
    EXPECT_EQ(j["passes"], 40);
    for (size_t k = 0; k <= 6; ++k) {
        EXPECT_EQ(j["saturday"][k][0], core.counters.saturday[k][0]);
        EXPECT_EQ(j["saturday"][k][1], core.counters.saturday[k][1]);
        EXPECT_EQ(j["wednesday"][k][0], core.counters.wednesday[k][0]);
        EXPECT_EQ(j["wednesday"][k][1], core.counters.wednesday[k][1]);
    }
    const std::string text = j["report"];
    EXPECT_EQ(text, reportText(kAnalysisTitle, core.counters));
    EXPECT_EQ(test::readFile(home.file("Test.txt")), joinCrLf(core.report));  // Windows-1252

    CliRun plain = run("backtest --seed 12345 --date " + dateOf(80) + " --today 01.01.2030 --start 01.01.2011");
    ASSERT_EQ(plain.code, 0) << plain.err;
    // Standard output ends each report line with a bare \n, while Test.txt is joined with CRLF.
    std::string lines;
    for (const auto& l : core.report) lines += l + "\n";
    EXPECT_EQ(plain.out, lines);
}

TEST_F(BacktestCli, WrongInputIsRefusedInGerman) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"backtest --seed zwölf", "Fehler bei Eingabe der ZufallsZahl"},
        {"backtest", "--seed"},
        {"repeat-test --offset 4", "--offset erwartet 1, 2 oder 3"},
        {"repeat-test --offset 1 --days so", "--days erwartet"},
        {"tip-search --threshold x tipps.txt", "--threshold erwartet eine ganze Zahl"},
        {"tip-search --threshold 6", "Genau eine Tippdatei"},
    };
    for (const auto& c : cases) {
        CliRun r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST_F(BacktestCli, RepeatTestFromTheTenthLastDraw) {
    // Ten draws remain from index 110 on, and an offset of 2 leaves 10 - 2 = 8 passes.
    CliRun r = run("repeat-test --offset 2 --date " + dateOf(110) + " --json");
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["passes"], 8);
    const std::string text = j["report"];
    // rfind with position 0 can match at the very start alone, so this is a "begins with" check.
    EXPECT_EQ(text.rfind("Wieviele Richtige gab es jeweils mit Zahlen der vorletzten Zeihung", 0), 0u);
    EXPECT_NE(test::readFile(home.file("Test.txt")).find("Bei 8 Ziehungen\r\n"), std::string::npos);
}

TEST_F(BacktestCli, TipSearchPrintsEachHitThenTheDrawExaminedLast) {
    const DrawRecord& past = history[30];
    std::string line;
    // The past draw becomes a tip line without leading zeros, so 3 is written as "3" and must
    // still be read.
    for (size_t i = 0; i < 6; ++i) line += (i ? "," : "") + std::to_string(past.numbers[i]);
    test::writeFile(home.file("tipps.txt"), "01,02,03,04,05,06:Normal\r\n" + line + ":Normal\r\n");
    const std::string range = " --start 01.01.2011 --date " + dateOf(100) + " ";
    CliRun r = run("tip-search --threshold 6" + range + home.file("tipps.txt"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Ein Treffer am: " + dateOf(30) + "\n" + dateOf(100) + "\n");

    // With no weekday chosen the hit disappears, but the date of the last draw is still printed.
    CliRun none = run("tip-search --threshold 6 --days none" + range + home.file("tipps.txt"));
    ASSERT_EQ(none.code, 0) << none.err;
    EXPECT_EQ(none.out, dateOf(100) + "\n");
}

}  // namespace
}  // namespace quintor
