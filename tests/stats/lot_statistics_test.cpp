/*
 * Checks the digit statistics of Super 6 and Spiel 77 and the number distribution of a tip list
 * against bars counted by hand. The digit tests pass draw records, a context, a position and a
 * view to the series function and compare the bar heights that ys() pulls out. Several of them
 * share one four-draw history; the others build their own where dates or digits matter. The tip
 * test needs no draws and feeds text lines straight in.
 */
#include "stats/lot_statistics.h"

#include <gtest/gtest.h>

#include "stats/stats_fixtures.h"

namespace quintor {
namespace {

using test::day;
using test::draw;

// Heights in point order, so in a digit series index 0 belongs to digit 0.
std::vector<int> ys(const StatisticSeries& s) {
    std::vector<int> out;
    for (const auto& p : s.points) out.push_back(p.y);
    return out;
}

// The reference date, which ends the window, comes before the start date; the weekday filter is
// last.
const StatsContext kJanuary{day("31.01.2024"), day("01.01.2024"), {}};

// Super 6 numbers of four draws; the second was not recorded.
const std::vector<DrawRecord> kSuperSix = {
    draw("06.01.2024", {1, 2, 3, 4, 5, 6}, 0, 0, "123456", "1000000"),
    draw("10.01.2024", {1, 2, 3, 4, 5, 6}, 0, 0, "000000", "0000001"),
    draw("13.01.2024", {1, 2, 3, 4, 5, 6}, 0, 0, "987654", "0000000"),
    draw("17.01.2024", {1, 2, 3, 4, 5, 6}, 0, 0, "113111", "0000000"),
};

// Positions 1 to 6 pick one digit of the Super 6 number, 7 takes all six together.
TEST(LotStatistics, SuperSixDigitsPerPositionAndOverAllPositions) {
    const struct {
        int pos;
        DigitView view;
        // One entry per digit 0 to 9. At position 3 the recorded draws show 3, 7, 3 from old to
        // new: digit 3 came in the newest draw (1), digit 7 one draw earlier (2), and digits that
        // never came get the number of counted draws (3). HowOften gives 2 and 1 for the same
        // digits.
        std::vector<int> counts;
        const char* caption;
    } cases[] = {
        // Position 3 of the newest draw is 3 (value 1); the 1s elsewhere do not count.
        {3, DigitView::Outstanding, {3, 3, 3, 1, 3, 3, 3, 2, 3, 3}, "Zahlenverteilung Ziehungen: 3    Quersumme: 4"},
        {3, DigitView::HowOften, {0, 0, 0, 2, 0, 0, 0, 1, 0, 0}, "Zahlenverteilung Ziehungen: 3    Quersumme: 4"},
        {7, DigitView::Outstanding, {3, 1, 3, 1, 2, 2, 2, 2, 2, 2}, "Zahlenverteilung Ziehungen: 3    Quersumme: 23"},
        {7, DigitView::HowOften, {0, 6, 1, 2, 2, 2, 2, 1, 1, 1}, "Zahlenverteilung Ziehungen: 3    Quersumme: 23"},
    };
    for (const auto& c : cases) {
        StatisticSeries s = superSixDigits(kSuperSix, kJanuary, c.pos, c.view);
        EXPECT_EQ(ys(s), c.counts) << c.pos << " " << static_cast<int>(c.view);
        EXPECT_EQ(s.caption, c.caption);
        EXPECT_EQ(s.draws, 3);
        EXPECT_EQ(s.points.front().x, 0);
        EXPECT_EQ(s.points.back().x, 9);
        for (const auto& p : s.points) EXPECT_EQ(p.colour, BarColour::Green);
        EXPECT_FALSE(s.automaticAxes);
    }
    // Over all positions the newest draw holds 1 and 3, hence the minimum 1. Digit 0, which never
    // came, and digit 2, last seen in the oldest draw, share the maximum 3.
    StatisticSeries s = superSixDigits(kSuperSix, kJanuary, 7, DigitView::Outstanding);
    EXPECT_EQ(s.min, 1);
    EXPECT_EQ(s.max, 3);
}

TEST(LotStatistics, EachLotteryOnlySkipsDrawsWithoutItsOwnNumber) {
    // The draw without a Super 6 number carries a Spiel 77 number and counts there.
    StatisticSeries s = spiel77Digits(kSuperSix, kJanuary, 7, DigitView::HowOften);
    // Spiel 77 has seven digits, so 7 is its last position and not the sum over all. The two
    // recorded numbers end in 0 and 1, which gives one count each; over all positions it would be
    // twelve zeros and two ones.
    EXPECT_EQ(s.draws, 2);
    EXPECT_EQ(ys(s), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(LotStatistics, Spiel77HowOftenOverAllPositionsCountsRepeatedDigits) {
    const std::vector<DrawRecord> h = {draw("06.01.2024", {1, 2, 3, 4, 5, 6}, 0, 0, "000000", "1133557")};
    // Position 8 stands for all positions of Spiel 77. The digits of 1133557 add up to the 25 in
    // the caption.
    StatisticSeries s = spiel77Digits(h, kJanuary, 8, DigitView::HowOften);
    EXPECT_EQ(ys(s), (std::vector<int>{0, 2, 0, 2, 0, 2, 0, 1, 0, 0}));
    EXPECT_EQ(s.caption, "Zahlenverteilung  Ziehungen: 1    Quersumme: 25");
}

TEST(LotStatistics, WindowIncludesStartDateAndIgnoresWeekdaySelection) {
    const std::vector<DrawRecord> h = {
        draw("05.01.2024", {1, 2, 3, 4, 5, 6}, 0, 0, "100000"),  // before the start
        draw("06.01.2024", {1, 2, 3, 4, 5, 6}, 0, 0, "200000"),  // on the start date
        draw("31.01.2024", {1, 2, 3, 4, 5, 6}, 0, 0, "300000"),  // on the reference date
        draw("01.02.2024", {1, 2, 3, 4, 5, 6}, 0, 0, "400000"),  // after it
    };
    // Both weekdays are switched off, yet the draws of 06.01. and 31.01. must still count.
    const StatsContext ctx{day("31.01.2024"), day("06.01.2024"), {false, false}};
    StatisticSeries s = superSixDigits(h, ctx, 1, DigitView::HowOften);
    EXPECT_EQ(ys(s), (std::vector<int>{0, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(LotStatistics, PositionOutsideTheLotNumberGivesEmptySeries) {
    // 0 and 8 lie just outside the range 1 to 7 of Super 6; Spiel 77 reaches one further, to 8.
    for (int pos : {0, 8}) {
        StatisticSeries s = superSixDigits(kSuperSix, kJanuary, pos, DigitView::HowOften);
        EXPECT_TRUE(s.points.empty()) << pos;
        EXPECT_NE(s.caption.find("Ungültige Stelle"), std::string::npos);
    }
    EXPECT_EQ(spiel77Digits(kSuperSix, kJanuary, 8, DigitView::HowOften).points.size(), 10u);
    EXPECT_TRUE(spiel77Digits(kSuperSix, kJanuary, 9, DigitView::HowOften).points.empty());
}

TEST(TipDistribution, CountsNumbersBeforeTheColonAndStopsAtAPieceThatIsNoNumber) {
    const struct {
        std::vector<std::string> lines;
        std::map<int, int> bars;
    } cases[] = {
        {{"01,05,12,23,34,45:Normal"}, {{1, 1}, {5, 1}, {12, 1}, {23, 1}, {34, 1}, {45, 1}}},
        {{"01,05,12,23,34,45:Normal:S3", "05,12,x,40:Normal"},
         {{1, 1}, {5, 2}, {12, 2}, {23, 1}, {34, 1}, {45, 1}}},
        // Blanks after commas are fine; 50 and 0 have no bar and are passed over.
        {{"03, 07,50,0,08:008"}, {{3, 1}, {7, 1}, {8, 1}}},
        {{"", ",01,02:Normal", "02,03"}, {{2, 1}, {3, 1}}},
        {{}, {}},
    };
    // In the second case the x ends its line, so 40 gets no bar. In the fourth the empty piece
    // before the first comma ends the line at once, so 01 and 02 are lost, while 02,03 counts
    // without a colon.
    for (const auto& c : cases) {
        StatisticSeries s = tipDistribution(c.lines);
        ASSERT_EQ(s.points.size(), 49u);
        std::map<int, int> seen;
        // Only bars above zero are collected, so a stray count on any other number breaks the
        // comparison too.
        for (const auto& p : s.points)
            if (p.y) seen[p.x] = p.y;
        EXPECT_EQ(seen, c.bars) << (c.lines.empty() ? "" : c.lines[0]);
        EXPECT_EQ(s.caption, "Zahlenverteilung des Tippes");
        EXPECT_EQ(s.min, 0);
        int expectedMax = 0;
        for (const auto& [x, y] : c.bars) expectedMax = std::max(expectedMax, y);
        EXPECT_EQ(s.max, expectedMax);
    }
    StatisticSeries s = tipDistribution({"01,05,12,23,34,45:Normal"});
    // Points start at number 1, so number n sits at index n - 1.
    EXPECT_EQ(s.points[4].colour, BarColour::Red);    // 5
    EXPECT_EQ(s.points[11].colour, BarColour::Green); // 12

    // A line of five million numbers counts the 26 a tip can hold and is read in linear time.
    std::string huge;
    for (int i = 0; i < 5'000'000; ++i) huge += "07,";
    s = tipDistribution({huge + ":Normal"});
    EXPECT_EQ(s.points[6].y, 26);
    EXPECT_EQ(s.max, 26);
}

}  // namespace
}  // namespace quintor
