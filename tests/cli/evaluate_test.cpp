/*
 * Checks the evaluate command, which compares the lines of a tip file with one draw and reports
 * hits per line, rows per prize class and matching lot digits. There is no fixture class: each
 * test makes its own home and fills it with two known draws, or with an imported archive in the
 * last test. Invalid lines, bad options and absent files must each give the right exit code and a
 * German message, and invalid lines must not distort the counts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include "base/json_output.h"
#include "draws/history_file.h"
#include "support/draw_fixtures.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::CliRun;

CliRun cli(const test::TempDir& home, const std::string& args) { return test::runCli(home, args); }

DrawRecord record(DayNumber date, std::array<std::uint8_t, 6> numbers, std::uint8_t zusatz, std::uint8_t superzahl,
                  std::array<std::uint8_t, 7> spiel77 = {}, std::array<std::uint8_t, 6> super6 = {}) {
    return test::makeDraw(date, numbers, zusatz, superzahl, spiel77, super6);
}

// Two draws: Wed 02.04.2025 and Sat 05.04.2025 (with lot numbers).
void writeFixture(const test::TempDir& home) {
    // Dates are day numbers: 45749 is 2 April 2025, and 45752, three days later, is 5 April.
    std::string error;
    ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"),
                             {record(45749, {1, 2, 4, 5, 6, 7}, 0, 1),
                              record(45752, {3, 11, 17, 28, 36, 44}, 20, 7, {1, 2, 3, 4, 5, 6, 7},
                                     {6, 5, 4, 3, 2, 1})},
                             &error))
        << error;
}

// The parser is told not to throw, so broken output is reported together with its text.
Json parsed(const CliRun& r) {
    Json j = Json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    return j;
}

std::vector<double> numbers(const Json& array) { return array.get<std::vector<double>>(); }

TEST(EvaluateCommand, JsonReportOfAList) {
    test::TempDir home;
    writeFixture(home);
    // The first line hits 3, 11 and 17 plus the Zusatzzahl 20, the second hits 3 and 11, and the
    // third has five of its eight numbers drawn. S7 matches the drawn Superzahl. The blank line
    // yields no entry.
    test::writeFile(home.file("tipps.txt"),
                    "03,11,17,20,01,02:Normal:S7\r\n\r\n03,11,01,02,04,05:Normal:S7\r\n"
                    "03,11,17,28,36,01,02,04:008\r\n");
    // 3 April lies between the two draws, and the report uses the following one, Saturday 5 April.
    CliRun r = cli(home, "evaluate --date 03.04.2025 --lot '0004567;1234560' --spiel77 --json " + home.file("tipps.txt"));
    ASSERT_EQ(r.code, 0) << r.err;
    Json j = parsed(r);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    // The keys are compared unsorted, so their order in the output is fixed here as well.
    EXPECT_EQ(keys, (std::vector<std::string>{"draw_label", "entries", "classes", "statistik", "best", "panel0",
                                              "lot_text", "lot_colour"}));
    EXPECT_EQ(j["draw_label"], "Sa 05.04.25     3  11  17  28  36  44 Z:20 S:7");
    // The eight-number system plays 28 rows: 3 * 1 = 3 with five hits, 5 * 3 = 15 with four and 10
    // * 1 = 10 with three. Its entry shows just the best result, "5".
    EXPECT_EQ(j["entries"].get<std::vector<std::string>>(), (std::vector<std::string>{"3 + Z", "2 + S", "5"}));
    // 3+S, 2+S, and the eight-number system with 5 hits: 3 x "5", 15 x "4", 10 x "3"
    EXPECT_EQ(numbers(j["classes"]), (std::vector<double>{0, 0, 0, 3, 0, 15, 1, 10, 1}));
    const Json& st = j["statistik"];
    ASSERT_EQ(st.size(), 7u);
    // The second counter is for hits with the Zusatzzahl, here the "3 + Z" line. The system line
    // counts once under its five hits and not once per row.
    EXPECT_EQ(numbers(st[3]), (std::vector<double>{0, 1}));
    EXPECT_EQ(numbers(st[5]), (std::vector<double>{1, 0}));
    EXPECT_EQ(j["best"], 5);
    EXPECT_EQ(j["panel0"], "Max-Gewinn 5er");
    // 0004567 agrees with the drawn 1234567 in the last four digits; the others become dashes.
    // 1234560 already differs in its last digit.
    EXPECT_EQ(j["lot_text"], " Spiel77: ---4567");
    EXPECT_EQ(j["lot_colour"], "black");
}

// "--lot" reads lot numbers as the slip-number field does: split at ";", each part trimmed,
// empty parts skipped.
TEST(EvaluateCommand, LotNumbersAreSplitTrimmedAndEmptyPartsSkipped) {
    test::TempDir home;
    writeFixture(home);
    test::writeFile(home.file("tipps.txt"), "03,11,17,20,01,02:Normal:S7\r\n");
    // Four spellings of the same two lot numbers. The quotes around them keep the shell from
    // taking ";" as the end of the command.
    for (const char* lots : {"0004567;1234560", "0004567; 1234560;", " 0004567 ;;1234560 ", "0004567;1234560;"}) {
        SCOPED_TRACE(lots);
        CliRun r = cli(home, std::string("evaluate --date 03.04.2025 --lot '") + lots + "' --spiel77 --json " +
                                 home.file("tipps.txt"));
        ASSERT_EQ(r.code, 0) << r.err;
        Json j = parsed(r);
        EXPECT_EQ(j["lot_text"], " Spiel77: ---4567");
    }
}

TEST(EvaluateCommand, SystemBoxAndStandardInput) {
    test::TempDir home;
    writeFixture(home);
    test::writeFile(home.file("lines.txt"), "03,11,17,01,02,04,05,06,07,08\n");
    // without a code the line follows the system box: a full system of ten numbers
    CliRun r = cli(home, "evaluate --date 05.04.2025 --per-tip 10 --json - < " + home.file("lines.txt"));
    ASSERT_EQ(r.code, 0) << r.err;
    // Three of the ten numbers are drawn. The other seven fill the remaining three places in 7 * 6
    // * 5 / 6 = 35 ways, which gives 35 rows with three hits.
    EXPECT_EQ(numbers(parsed(r)["classes"]), (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 35, 0}));

    // as a normal row it has four numbers too many: no play, no class
    r = cli(home, "evaluate --date 05.04.2025 --system Normal --json " + home.file("lines.txt"));
    // The exit code reports the invalid line, yet the JSON report is still printed in full, with
    // empty classes.
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(numbers(parsed(r)["classes"]), (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_NE(r.err.find("Zeile 1 ist ungültig: eine normale Reihe hat genau 6 Zahlen, nicht 10"), std::string::npos)
        << r.err;
}

TEST(EvaluateCommand, TextReportAndMissingSystemFile) {
    test::TempDir home;
    writeFixture(home);
    // The first line would also hold all six drawn numbers, but its system 609 has no rows. The
    // single 6 + Superzahl therefore comes from the second line.
    test::writeFile(home.file("t.txt"), "03,11,17,28,36,44,01,02,04:609\r\n03,11,17,28,36,44:Normal:S7\r\n");
    std::filesystem::create_directories(home.file("vew"));
    test::writeFile(home.file("vew/609.txt"), "");  // empty definition: no rows
    CliRun r = cli(home, "evaluate --date 01.01.2030 " + home.file("t.txt"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Ziehung: Sa 05.04.25"), std::string::npos) << r.out;  // after the last: the last
    EXPECT_NE(r.out.find("03,11,17,28,36,44:Normal:S7  ->  6 + S"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1. 6 + Superzahl: 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Statuszeile: Max-Gewinn 6er"), std::string::npos) << r.out;
    // A system definition without rows is a warning on the error stream; the exit code stays 0.
    EXPECT_NE(r.err.find("609.txt enthält keine Reihen"), std::string::npos) << r.err;
}

TEST(EvaluateCommand, BadInputIsRefusedInGerman) {
    test::TempDir home;
    test::writeFile(home.file("t.txt"), "03,11,17,28,36,44:Normal\r\n");
    // Has to run before writeFixture, because it checks the refusal on a home without draws.
    CliRun r = cli(home, "evaluate " + home.file("t.txt"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Lesen Sie zuerst"), std::string::npos) << r.err;

    writeFixture(home);
    struct Case {
        std::string args;
        int code;
        const char* says;
    };
    // Bad or missing arguments give 2, a tip file that cannot be found gives 1. A --lot value made
    // of empty parts is refused and not treated as left out, and a blank inside a number is not
    // trimmed away.
    const std::vector<Case> cases = {
        {"evaluate --date 31.02.2025 " + home.file("t.txt"), 2, "Ungültiges Datum"},
        {"evaluate --per-tip 5 " + home.file("t.txt"), 2, "6 bis 26"},
        {"evaluate --system VEW:999 " + home.file("t.txt"), 2, "Unbekanntes Spielsystem"},
        {"evaluate --per-tip 8 --system VEW:610 " + home.file("t.txt"), 2, "gibt es nicht"},
        {"evaluate " + home.file("fehlt.txt"), 1, "gibt es nicht"},
        {"evaluate", 2, "Tippdatei"},
        {"evaluate --lot 123456 " + home.file("t.txt"), 2, "sieben Ziffern"},
        {"evaluate --lot '1234567;12345a7' " + home.file("t.txt"), 2, "\"12345a7\""},
        {"evaluate --lot '; ;' " + home.file("t.txt"), 2, "sieben Ziffern"},
        {"evaluate --lot '1234567;;12 34567' " + home.file("t.txt"), 2, "\"12 34567\""},
    };
    for (const auto& c : cases) {
        CliRun e = cli(home, c.args);
        EXPECT_EQ(e.code, c.code) << c.args;
        EXPECT_NE(e.err.find(c.says), std::string::npos) << c.args << ": " << e.err;
    }
}

TEST(EvaluateCommand, LinesThatCannotBeAPlayAreNamedAndFailTheCommand) {
    test::TempDir home;
    writeFixture(home);
    test::writeFile(home.file("t.txt"),
                    "03,11,17,28,36,44,01\r\nhallo\r\n\r\n1,2,3\r\n03,11,17,28,36,50:Normal\r\n"
                    "03,11,17,28,36,03:Normal\r\n03,11,17,28,36,44:Normal:S7\r\n");
    CliRun r = cli(home, "evaluate --date 05.04.2025 --json " + home.file("t.txt"));
    // One invalid line is enough for exit code 1, although the valid line is still evaluated.
    EXPECT_EQ(r.code, 1) << r.err;
    Json j = parsed(r);
    EXPECT_EQ(j["entries"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"ungültig", "ungültig", "ungültig", "ungültig", "ungültig", "6 + S"}));
    // The single row with 6 + Superzahl is the last line; the five invalid ones add to no class.
    EXPECT_EQ(numbers(j["classes"]), (std::vector<double>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(j["statistik"][0], Json::parse("[0, 0]")) << "an invalid line is no row with 0 hits";
    for (const char* says : {"Zeile 1 ist ungültig: eine normale Reihe hat genau 6 Zahlen, nicht 7",
                             "Zeile 2 ist ungültig: \"hallo\" ist keine ganze Zahl",
                             "Zeile 4 ist ungültig: eine normale Reihe hat genau 6 Zahlen, nicht 3",
                             "Zeile 5 ist ungültig: die Zahl 50 liegt nicht zwischen 1 und 49",
                             "Zeile 6 ist ungültig: die Zahl 3 kommt doppelt vor"})
        EXPECT_NE(r.err.find(says), std::string::npos) << says << "\n" << r.err;

    // The text form follows the same rules: it fails as a whole, repeats the bad line as typed and
    // still counts the good one.
    CliRun text = cli(home, "evaluate --date 05.04.2025 " + home.file("t.txt"));
    EXPECT_EQ(text.code, 1);
    EXPECT_NE(text.out.find("hallo  ->  ungültig"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("1. 6 + Superzahl: 1"), std::string::npos) << text.out;
}

TEST(EvaluateCommand, ArchiveDrawWithoutLotNumbers) {
    test::TempDir home;
    // The history comes from the import command here and not from writeFixture, so the draw passes
    // through the archive reader first.
    CliRun imp = cli(home, "import " + test::archiveJsonPath());
    ASSERT_EQ(imp.code, 0) << imp.err;
    test::writeFile(home.file("t.txt"), "03,05,10,14,25,49:Normal:S3\r\n");
    // the archive records no lot numbers: a lot number ending in 0 must not win Spiel 77
    CliRun r = cli(home, "evaluate --date 22.07.2026 --lot 1234560 --spiel77 --super6 --json " + home.file("t.txt"));
    ASSERT_EQ(r.code, 0) << r.err;
    Json j = parsed(r);
    EXPECT_EQ(numbers(j["classes"]), (std::vector<double>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // With no drawn lot numbers there is nothing to compare, so the text stays empty although both
    // --spiel77 and --super6 are set.
    EXPECT_EQ(j["lot_text"], "");
    EXPECT_EQ(j["panel0"], "Max-Gewinn 6er");
}

}  // namespace
}  // namespace quintor
