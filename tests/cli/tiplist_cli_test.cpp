/*
 * Checks two commands that take a tip file: tipfile, which prints the lines in their normal form,
 * and printout, which writes Tipp.txt and optionally a PDF for the next draw. The tests write the
 * tip file into a temporary home, run the command and compare standard output, standard error and
 * the written files. Only printout needs a draw history, because the date in its heading is worked
 * out from the draws in it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/dates.h"
#include "draws/history_file.h"
#include "support/test_support.h"

namespace quintor {
namespace {

// A Wednesday and the following Saturday, stored in ascending date order. The Saturday is the last
// draw known, so the printout tests count forward from 08.06.2024.
void writeDraws(const test::TempDir& home) {
    DrawRecord wed, sat;
    wed.date = dayFromCivil(2024, 6, 5);
    wed.numbers = {1, 2, 4, 5, 6, 7};
    sat.date = dayFromCivil(2024, 6, 8);
    sat.numbers = {3, 11, 17, 28, 36, 44};
    std::string error;
    ASSERT_TRUE(writeHistory(home.file("Zahlen08.dat"), {wed, sat}, &error)) << error;
}

// Normal form means ascending numbers with two digits, no blank lines and a code on every line.
// The third input line has no code and gets Normal, although it holds ten numbers.
TEST(TipfileCommand, PrintsTheLoadedLinesInNormalForm) {
    test::TempDir home;
    test::writeFile(home.file("t.hlt"), "49,01,07,12,33,20:Normal\r\n\r\n03,11,17,28,36,44:Normal:S7\r\n"
                                        "10,9,8,7,6,5,4,3,2,1\r\n");
    test::CliRun r = test::runCli(home, "tipfile " + home.file("t.hlt"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "01,07,12,20,33,49:Normal\n03,11,17,28,36,44:Normal:S7\n01,02,03,04,05,06,07,08,09,10:Normal\n");
    EXPECT_EQ(r.err, "Tipps Gesamt: 3\n");  // a status text: the output stays a tip file

    test::writeFile(home.file("u.hlt"), "10,9,8,7,6,5,4,3,2,1\r\n");
    // The --system option gives the ten-number line the code 610 in place of Normal. The updown9
    // field matches the number of lines, here 1.
    r = test::runCli(home, "tipfile --system VEW:610 --json " + home.file("u.hlt"));
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["lines"], nlohmann::json::array({"01,02,03,04,05,06,07,08,09,10:610"}));
    EXPECT_EQ(j["updown9"], 1);

    struct Case {
        std::string args;
        // An unknown system or a missing file argument is 2, a file that does not exist is 1.
        int code;
    } errors[] = {{"tipfile --system VEW:999 " + home.file("u.hlt"), 2},
                  {"tipfile", 2},
                  {"tipfile " + home.file("missing.hlt"), 1}};
    for (const Case& c : errors) {
        r = test::runCli(home, c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_NE(r.err.find("Fehler"), std::string::npos) << c.args;
    }
}

TEST(PrintoutCommand, WritesTippTxtForTheDrawOfTheDateAndThePdf) {
    test::TempDir home;
    writeDraws(home);
    std::string tips;
    // The last number runs from 10 to 22, so each tip can be recognised in the printout; the
    // thirteenth ends in 22.
    for (int i = 0; i < 13; ++i) tips += "01,02,03,04,05," + std::to_string(10 + i) + ":Normal\r\n";
    test::writeFile(home.file("t.hlt"), tips);

    // The draw of 06.06.2024 is Saturday 08.06.2024; with both days the next is Wednesday 12.06.
    test::CliRun r = test::runCli(home, "printout --date 06.06.2024 --pdf " + home.file("t.pdf") + " " + home.file("t.hlt"));
    ASSERT_EQ(r.code, 0) << r.err;
    // Standard output names the written files one per line, the text file before the PDF.
    EXPECT_EQ(r.out, home.file("Tipp.txt") + "\n" + home.file("t.pdf") + "\n");
    const std::string text = test::readFile(home.file("Tipp.txt"));
    // Tipp.txt is in a single-byte encoding, where \xFC is the ü, not UTF-8. Searching backwards
    // from position 0 finds the text only at the very start of the file.
    EXPECT_EQ(text.rfind("Lotto-Quintor Tipp f\xFCr Mittwoch 12.06.24\r\n", 0), 0u) << text;
    // Without --per-slip twelve tips go on a slip, so the thirteenth opens slip 2 and the
    // numbering of the tips starts again at 1.
    EXPECT_NE(text.find("\r\n 2. Lotto-Schein\r\n 1. Tipp:  01,02,03,04,05,22:Normal\r\n"), std::string::npos);
    // Only the signature is checked, enough to show that a PDF was written.
    EXPECT_EQ(test::readFile(home.file("t.pdf")).rfind("%PDF-", 0), 0u);

    // Saturday draws only: a week after the draw; one tip per slip.
    r = test::runCli(home, "printout --date 06.06.2024 --days sa --per-slip 1 " + home.file("t.hlt"));
    ASSERT_EQ(r.code, 0) << r.err;
    // Read again, because the second run replaced Tipp.txt. With one tip per slip, the thirteenth
    // tip is now on slip 13.
    const std::string single = test::readFile(home.file("Tipp.txt"));
    EXPECT_EQ(single.rfind("Lotto-Quintor Tipp f\xFCr Samstag 15.06.24\r\n", 0), 0u) << single;
    EXPECT_NE(single.find(" 13. Lotto-Schein\r\n 1. Tipp:  01,02,03,04,05,22:Normal\r\n"), std::string::npos);

    struct Case {
        std::string args;
        int code;
    } errors[] = {{"printout --per-slip 15 " + home.file("t.hlt"), 2},
                  {"printout --days so " + home.file("t.hlt"), 2},
                  {"printout --date 31.02.2024 " + home.file("t.hlt"), 2},
                  {"printout " + home.file("missing.hlt"), 1}};
    for (const Case& c : errors) {
        r = test::runCli(home, c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_NE(r.err.find("Fehler"), std::string::npos) << c.args;
    }
    // A home that has the tip file but no Zahlen08.dat, so the missing history is the only thing
    // that can fail.
    test::TempDir empty;
    test::writeFile(empty.file("t.hlt"), tips);
    r = test::runCli(empty, "printout " + empty.file("t.hlt"));
    EXPECT_EQ(r.code, 1) << "no draw history";
}

}  // namespace
}  // namespace quintor
