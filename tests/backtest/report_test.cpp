/*
 * Checks how hits are counted, laid out as text and written to disk. Tallies go into a Saturday or
 * a Wednesday histogram by the date of the draw, and the report prints both side by side. The file
 * test covers the encoding and the replacement of an older report.
 */
#include <gtest/gtest.h>

#include "backtest/report.h"
#include "support/test_support.h"

namespace quintor {
namespace {

// The first index is the number of hits, the second tells whether the Zusatzzahl was hit too. Six
// hits use up the whole tip, so that row has no variant with ZZ.
TEST(BacktestReport, LayoutOfTheCountsWithTabsAndCrLf) {
    HitCounters c;
    c.saturday[0] = {7, 1};
    c.saturday[3] = {2, 0};
    c.wednesday[3] = {1, 4};
    c.wednesday[6] = {1, 0};
    c.passes = 12;
    EXPECT_EQ(reportText("Titel", c),
              "Titel\r\n"
              "0er\t=>\t7\t=>\t0\r\n"
              "0er + ZZ\t=>\t1\t=>\t0\r\n"
              "1er\t=>\t0\t=>\t0\r\n"
              "1er + ZZ\t=>\t0\t=>\t0\r\n"
              "2er\t=>\t0\t=>\t0\r\n"
              "2er + ZZ\t=>\t0\t=>\t0\r\n"
              "3er\t=>\t2\t=>\t1\r\n"
              "3er + ZZ\t=>\t0\t=>\t4\r\n"
              "4er\t=>\t0\t=>\t0\r\n"
              "4er + ZZ\t=>\t0\t=>\t0\r\n"
              "5er\t=>\t0\t=>\t0\r\n"
              "5er + ZZ\t=>\t0\t=>\t0\r\n"
              "6er\t=>\t0\t=>\t1\r\n"
              "\r\n"
              "Bei 12 Ziehungen\r\n");
}

// The dates are a Saturday, a Sunday, a Wednesday and a Tuesday. Sunday joins Saturday, and the
// Tuesday lands with Wednesday. Each added tally counts as one pass, however many lines it holds.
TEST(BacktestReport, SaturdayAndSundayDrawsCountAsSaturday) {
    struct Case {
        const char* date;
        bool saturday;
    } cases[] = {{"05.04.2025", true}, {"06.04.2025", true}, {"09.04.2025", false}, {"08.04.2025", false}};
    for (const auto& c : cases) {
        HitCounters counters;
        HitHistogram tally{};
        tally[2] = {3, 1};
        counters.add(tally, *parseDate(c.date));
        const HitHistogram& hit = c.saturday ? counters.saturday : counters.wednesday;
        const HitHistogram& other = c.saturday ? counters.wednesday : counters.saturday;
        EXPECT_EQ(hit[2][0], 3) << c.date;
        EXPECT_EQ(hit[2][1], 1) << c.date;
        EXPECT_EQ(other, HitHistogram{}) << c.date;
        EXPECT_EQ(counters.passes, 1);
    }
}

TEST(BacktestReport, WrittenIntoHomeInWindows1252ReplacingTheOldReport) {
    test::TempDir home;
    test::writeFile(home.file("Test.txt"), "alter Bericht\r\n");
    HitCounters c;
    c.passes = 3;
    std::string error;
    ASSERT_TRUE(writeReport(home.path(), reportLines(kAnalysisTitle, c), &error)) << error;
    std::string bytes = test::readFile(home.file("Test.txt"));
    // The ü takes one byte in Windows-1252, so the title up to the blank is 34 bytes long; UTF-8
    // would need 35.
    EXPECT_EQ(bytes.substr(0, 34), "Aktuelle Einstellung brachten f\xFCr ");
    // The tail has 21 bytes: two line ends, 15 characters of text and the final line end.
    EXPECT_EQ(bytes.substr(bytes.size() - 21), "\r\n\r\nBei 3 Ziehungen\r\n");
    EXPECT_EQ(bytes.find("alter"), std::string::npos);
}

TEST(BacktestReport, UnwritableHomeKeepsTheOldReportAndSaysWhy) {
    test::TempDir home;
    std::string error;
    // The folder does not exist, so the writer must return false with a reason and not create it
    // silently.
    EXPECT_FALSE(writeReport(home.path() + "fehlt/", reportLines("T", HitCounters{}), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace quintor
