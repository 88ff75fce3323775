/*
 * Checks the statistics on small hand-made histories whose results can be worked out on paper. A
 * test builds a list of draws, sets the date range and weekdays with window(), runs one or more
 * statistics and compares the resulting StatisticSeries: bars, colours, limits and caption. ys and
 * bars reduce a series to plain values for that comparison. Much of the checking concerns which
 * draws count, because the statistics differ in whether they include the start date, correct a
 * wrong start or apply weekday rules of their own.
 */
#include "stats/draw_statistics.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "stats/lot_statistics.h"
#include "stats/stats_fixtures.h"

namespace quintor {
namespace {

using test::day;
using test::draw;

// Keeps the zeros, so the position in the result tells which bar a value belongs to; bars() drops
// them and keeps x instead.
std::vector<int> ys(const StatisticSeries& s) {
    std::vector<int> out;
    for (const auto& p : s.points) out.push_back(p.y);
    return out;
}

// x -> y for every bar that is not 0
std::map<int, int> bars(const StatisticSeries& s) {
    std::map<int, int> out;
    for (const auto& p : s.points)
        if (p.y != 0) out[p.x] = p.y;
    return out;
}

// Takes the start first, as a reader expects, while StatsContext has the reference date first.
// Without a filter, Saturday and Wednesday draws both count.
StatsContext window(const std::string& start, const std::string& reference, DrawDayFilter days = {}) {
    return StatsContext{day(reference), day(start), days};
}

using Statistic = std::function<StatisticSeries(const std::vector<DrawRecord>&, const StatsContext&)>;

// The name appears in failure messages. std::function lets plain functions and the lambdas that
// fix extra arguments stand in one table.
struct NamedStatistic {
    const char* name;
    Statistic run;
};

// A draw on the start date, one inside the window and one after the reference date.
TEST(DrawStatistics, DrawOnTheStartDateCountsOnlyWhereTheWindowIncludesIt) {
    const std::vector<DrawRecord> h = {
        draw("06.01.2024", {1, 2, 3, 4, 5, 6}, 7, 3, "123456", "1234567"),
        draw("10.01.2024", {10, 11, 12, 20, 30, 40}, 0, 4, "654321", "7654321"),
        draw("13.01.2024", {1, 2, 3, 4, 5, 6}, 0, 5, "111111", "1111111"),
    };
    const StatsContext ctx = window("06.01.2024", "10.01.2024");
    // The number is how many draws must count. Number frequency, Superzahl frequency and the two
    // digit statistics take in the start date and give 2; the others begin the day after and give
    // 1. The draw on the reference date counts in both groups, the later one in neither.
    const std::vector<std::pair<NamedStatistic, int>> cases = {
        {{"number frequency", numberFrequency}, 2},
        {{"cross sums", crossSums}, 1},
        {{"pairs", pairStatistic}, 1},
        {{"triples", tripleStatistic}, 1},
        {{"quadruples", quadrupleStatistic}, 1},
        {{"overdue numbers", overdueNumbers}, 1},
        {{"Superzahl frequency", superzahlFrequency}, 2},
        {{"Superzahl overdue", superzahlOverdue}, 1},
        {{"primes", primesPerDraw}, 1},
        {{"odd", oddPerDraw}, 1},
        {{"even", evenPerDraw}, 1},
        {{"Super 6 digits",
          [](const auto& hist, const auto& c) { return superSixDigits(hist, c, 7, DigitView::HowOften); }},
         2},
        {{"Spiel 77 digits",
          [](const auto& hist, const auto& c) { return spiel77Digits(hist, c, 8, DigitView::HowOften); }},
         2},
    };
    for (const auto& [stat, expected] : cases) {
        StatisticSeries s = stat.run(h, ctx);
        EXPECT_EQ(s.draws, expected) << stat.name;
        EXPECT_FALSE(s.startCorrected) << stat.name;
        EXPECT_EQ(s.start, ctx.start) << stat.name;
    }
    // The excluded start-date draw leaves no trace in the series.
    EXPECT_EQ(bars(pairStatistic(h, ctx)), (std::map<int, int>{{10, 1}, {11, 1}}));
    // 10 + 11 + 12 + 20 + 30 + 40 = 123. Had the start-date draw slipped in, a bar at 21 would
    // appear.
    EXPECT_EQ(bars(crossSums(h, ctx)), (std::map<int, int>{{123, 1}}));
}

TEST(DrawStatistics, NumberFrequencyCountsZusatzzahlAndRoundsAverageCrossSumToEven) {
    // The Zusatzzahl 5 gets a bar below but stays out of the cross sum: 3 + 11 + 17 + 28 + 36 + 44
    // = 139. A Zusatzzahl of 0 stands for none and adds no bar.
    const std::vector<DrawRecord> h = {
        draw("06.01.2024", {3, 11, 17, 28, 36, 44}, 5),  // cross sum 139
        draw("10.01.2024", {3, 12, 18, 29, 36, 44}, 0),  // cross sum 142
    };
    StatisticSeries s = numberFrequency(h, window("01.01.2024", "31.01.2024"));
    ASSERT_EQ(s.points.size(), 49u);
    EXPECT_EQ(s.points.front().x, 1);
    EXPECT_EQ(s.points.back().x, 49);
    EXPECT_EQ(bars(s), (std::map<int, int>{{3, 2}, {5, 1}, {11, 1}, {12, 1}, {17, 1}, {18, 1}, {28, 1},
                                           {29, 1}, {36, 2}, {44, 2}}));
    // 140.5 rounds to the even 140.
    EXPECT_EQ(s.caption, "Zahlenverteilung     Ziehungen: 2    Quersumme: 140");
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.max, 2);
    EXPECT_FALSE(s.automaticAxes);
    for (const auto& p : s.points)
        EXPECT_EQ(p.colour, isPrimeNumber(p.x) ? BarColour::Red : BarColour::Green) << p.x;
    // The loop above takes its expectation from isPrimeNumber; these two fixed cases hold even if
    // that function changes. 49 = 7 * 7 is not prime.
    EXPECT_EQ(s.points[46].colour, BarColour::Red);   // 47
    EXPECT_EQ(s.points[48].colour, BarColour::Green); // 49
}

TEST(DrawStatistics, WeekdaySelectionDecidesWhichDrawsCount) {
    const std::vector<DrawRecord> h = {
        draw("13.01.2024", {1, 2, 3, 4, 5, 6}),      // Saturday
        draw("14.01.2024", {7, 8, 9, 10, 11, 12}),   // Sunday: a Saturday draw
        draw("15.01.2024", {13, 14, 15, 16, 17, 18}),// Monday: only when both are on
        draw("17.01.2024", {19, 20, 21, 22, 23, 24}),// Wednesday
    };
    const struct {
        DrawDayFilter days;
        int draws;
        // 1, 7, 13 and 19 each occur in just one of the four draws, so the bars at these numbers
        // show which draws were accepted, not merely how many.
        std::map<int, int> onesAt;  // a number of each accepted draw
    } cases[] = {
        {{true, true}, 4, {{1, 1}, {7, 1}, {13, 1}, {19, 1}}},
        {{true, false}, 2, {{1, 1}, {7, 1}}},
        {{false, true}, 1, {{19, 1}}},
        {{false, false}, 0, {}},
    };
    // Saturday alone accepts 2 draws and Wednesday alone 1, yet both together accept 4: the Monday
    // draw belongs to neither day and counts only when no weekday is left out.
    for (const auto& c : cases) {
        StatisticSeries s = numberFrequency(h, window("01.01.2024", "31.01.2024", c.days));
        EXPECT_EQ(s.draws, c.draws) << c.days.saturday << c.days.wednesday;
        std::map<int, int> seen;
        for (int x : {1, 7, 13, 19})
            if (s.points[static_cast<size_t>(x - 1)].y) seen[x] = s.points[static_cast<size_t>(x - 1)].y;
        EXPECT_EQ(seen, c.onesAt);
    }
}

TEST(DrawStatistics, ReferenceBeforeStartMovesStartOneYearBackOnlyWhereTheStatisticCorrectsIt) {
    const std::vector<DrawRecord> h = {
        draw("09.01.2023", {1, 2, 3, 4, 5, 6}, 0, 0, "111111", "1111111"),   // before the corrected start
        draw("10.01.2023", {7, 8, 9, 10, 11, 12}, 0, 0, "222222", "2222222"),// on the corrected start
        draw("10.01.2024", {13, 14, 15, 16, 17, 18}, 0, 0, "333333", "3333333"),
    };
    // The start lies ten days after the reference. Statistics that correct it go back 365 days
    // from the reference, land on the date of the second draw and include that day, which gives 2
    // draws; the first draw, a day earlier, stays out.
    const StatsContext ctx = window("20.01.2024", "10.01.2024");
    const DayNumber corrected = day("10.01.2024") - 365;
    ASSERT_EQ(corrected, day("10.01.2023"));

    for (const auto& s : {numberFrequency(h, ctx), superSixDigits(h, ctx, 7, DigitView::HowOften),
                          spiel77Digits(h, ctx, 8, DigitView::HowOften)}) {
        EXPECT_TRUE(s.startCorrected) << s.caption;
        EXPECT_EQ(s.start, corrected) << s.caption;
        EXPECT_EQ(s.draws, 2) << s.caption;
    }
    // The others keep the start and find the window empty.
    for (const auto& s : {crossSums(h, ctx), pairStatistic(h, ctx), overdueNumbers(h, ctx), primesPerDraw(h, ctx)}) {
        // Nothing can lie both after the start and up to an earlier reference, so no draw counts.
        EXPECT_FALSE(s.startCorrected) << s.caption;
        EXPECT_EQ(s.start, ctx.start) << s.caption;
        EXPECT_EQ(s.draws, 0) << s.caption;
    }
}

TEST(DrawStatistics, CrossSumsSpanSmallestToLargestSumWithAutomaticAxes) {
    const std::vector<DrawRecord> h = {
        draw("06.01.2024", {1, 2, 3, 4, 5, 6}),        // 21
        draw("10.01.2024", {1, 2, 3, 4, 5, 9}),        // 24
        draw("13.01.2024", {1, 2, 3, 4, 5, 6}),        // 21
        draw("17.01.2024", {44, 45, 46, 47, 48, 49}),  // 279, the largest possible
    };
    StatisticSeries s = crossSums(h, window("01.01.2024", "31.01.2024"));
    // One bar for each sum from 21 to 279, 259 in all, so sums that did not occur are present with
    // height 0. points[1] is the sum 22, such an empty bar.
    ASSERT_EQ(s.points.size(), 279u - 21u + 1u);
    EXPECT_EQ(s.points.front().x, 21);
    EXPECT_EQ(s.points.back().x, 279);
    EXPECT_EQ(bars(s), (std::map<int, int>{{21, 2}, {24, 1}, {279, 1}}));
    EXPECT_TRUE(s.automaticAxes);
    EXPECT_EQ(s.points[1].colour, BarColour::Default);
    // (21 + 24 + 21 + 279) / 4 = 86.25
    EXPECT_EQ(s.caption, "Quersummenverteilung     Ziehungen: 4    Quersumme: 86");
}

TEST(DrawStatistics, ConsecutiveGroupsCountByFirstNumberAndIgnoreZusatzzahl) {
    // Longer runs count several times. The pairs start at 7, 8, 30 in the first draw, at 1, 2, 3,
    // 40 in the second and at 5, 6, 7, 48 in the third: 11 in all, with 7 twice. The Zusatzzahl
    // would add 9 and 39, which must stay absent.
    const std::vector<DrawRecord> h = {
        draw("06.01.2024", {7, 8, 9, 20, 30, 31}, 10),  // 9-10 only through the Zusatzzahl
        draw("10.01.2024", {1, 2, 3, 4, 40, 41}, 39),   // 39-40 only through the Zusatzzahl
        draw("13.01.2024", {5, 6, 7, 8, 48, 49}, 0),
    };
    const StatsContext ctx = window("01.01.2024", "31.01.2024");

    StatisticSeries pairs = pairStatistic(h, ctx);
    ASSERT_EQ(pairs.points.size(), 48u);
    EXPECT_EQ(bars(pairs), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 1},
                                               {30, 1}, {40, 1}, {48, 1}}));
    // The total in the caption counts pairs, not draws with a pair. The example in brackets
    // carries the height of bar 5, here 1; with no pair at 5 it reads 0*5.
    EXPECT_EQ(pairs.caption, "Bei 3 Ziehungen wurden 11 Paare gefunden! Häufigkeit = 1.Zahl des Paares "
                             "(1*5 => 1* 5 und 6 enthalten)");

    StatisticSeries triples = tripleStatistic(h, ctx);
    ASSERT_EQ(triples.points.size(), 47u);
    EXPECT_EQ(bars(triples), (std::map<int, int>{{1, 1}, {2, 1}, {5, 1}, {6, 1}, {7, 1}}));
    EXPECT_EQ(triples.caption, "Bei 3 Ziehungen wurden 5 Dreier gefunden! Häufigkeit = 1.Zahl des Dreiers "
                               "(1 x 5 => 1 x 5-6-7)");

    StatisticSeries quads = quadrupleStatistic(h, ctx);
    // The quadruple series keeps 49 bars although a run of four can start at 46 at the latest,
    // while pairs and triples end at their last possible start, 48 and 47.
    ASSERT_EQ(quads.points.size(), 49u);
    EXPECT_EQ(bars(quads), (std::map<int, int>{{1, 1}, {5, 1}}));
    EXPECT_EQ(quads.caption, "Bei 3 Ziehungen wurden 2 Vierer gefunden! Häufigkeit = 1.Zahl des Vierers "
                             "(1x 5 => 1x 5-6-7-8)");
    for (const auto* s : {&pairs, &triples, &quads}) {
        EXPECT_EQ(s->min, 0);
        EXPECT_EQ(s->points[6].colour, BarColour::Default);
    }
    EXPECT_EQ(pairs.max, 2);
}

TEST(DrawStatistics, OverdueNumbersResetOnWinningNumbersAndZusatzzahl) {
    const std::vector<DrawRecord> h = {
        draw("06.01.2024", {1, 2, 3, 4, 5, 6}, 7),
        draw("10.01.2024", {10, 11, 12, 13, 14, 15}, 1),  // the Zusatzzahl 1 resets 1
        draw("13.01.2024", {20, 21, 22, 23, 24, 25}, 0),
    };
    // A number drawn in the latest draw has 1, and each later draw without it adds 1. So 20 has 1,
    // 10 has 2 and 2 has 3. Numbers not drawn in the window end at the 3 draws plus 1, which is 4.
    // Number 1 has 2 instead of 3 because it was the Zusatzzahl of the second draw.
    StatisticSeries s = overdueNumbers(h, window("01.01.2024", "31.01.2024"));
    ASSERT_EQ(s.points.size(), 49u);
    const std::map<int, int> expected = {{1, 2}, {2, 3}, {6, 3}, {7, 3}, {10, 2}, {15, 2},
                                         {20, 1}, {25, 1}, {26, 4}, {49, 4}};
    for (const auto& [x, y] : expected) EXPECT_EQ(s.points[static_cast<size_t>(x - 1)].y, y) << x;
    EXPECT_EQ(s.min, 1);
    EXPECT_EQ(s.max, 4);
    EXPECT_EQ(s.caption, "Welche Zahl ist überfällig, wurde also seit wievielen Ziehungen nicht gezogen?");
    EXPECT_EQ(s.points[1].colour, BarColour::Red);
    EXPECT_EQ(s.points[0].colour, BarColour::Green);
}

TEST(DrawStatistics, SuperzahlFrequencyFollowsItsOwnWeekdayAndStartRules) {
    // Each draw has a different Superzahl, so a bar names the draw that was counted. Sunday draws
    // are left out here, whereas the number frequency treats them as Saturday draws.
    const std::vector<DrawRecord> h = {
        draw("30.11.1991", {1, 2, 3, 4, 5, 6}, 0, 1),  // Saturday before 07.12.1991
        draw("07.12.1991", {1, 2, 3, 4, 5, 6}, 0, 2),  // first Saturday with Superzahl
        draw("08.12.1991", {1, 2, 3, 4, 5, 6}, 0, 3),  // Sunday: never
        draw("29.11.1995", {1, 2, 3, 4, 5, 6}, 0, 4),  // Wednesday before 01.12.1995
        draw("02.12.1995", {1, 2, 3, 4, 5, 6}, 0, 5),  // Saturday
        draw("03.12.1995", {1, 2, 3, 4, 5, 6}, 0, 6),  // Sunday: never
        draw("06.12.1995", {1, 2, 3, 4, 5, 6}, 0, 7),  // first Wednesday with Superzahl
        draw("20.01.2024", {1, 2, 3, 4, 5, 6}, 0, 8),  // after the reference date
    };
    const struct {
        const char* start;
        DrawDayFilter days;
        std::vector<int> digits;
    } cases[] = {
        {"01.01.1990", {true, true}, {2, 5, 7}},
        {"01.01.1990", {true, false}, {2, 5}},
        {"01.01.1990", {false, true}, {7}},  // Wednesdays start at 01.12.1995
        {"02.12.1995", {true, true}, {5, 7}},
        {"01.01.1990", {false, false}, {}},
    };
    // A window that opens long before the first Superzahl changes nothing, because the later of
    // the start and the weekday's own first date applies. In the fourth case the draw on the start
    // date itself counts, giving 5 and 7.
    for (const auto& c : cases) {
        StatisticSeries s = superzahlFrequency(h, window(c.start, "31.12.2000", c.days));
        std::map<int, int> expected;
        for (int d : c.digits) expected[d] = 1;
        EXPECT_EQ(bars(s), expected) << c.start << " " << c.days.saturday << c.days.wednesday;
        EXPECT_EQ(s.caption, "Verteilung der Superzahlen bei " + std::to_string(c.digits.size()) + " Ziehungen");
        ASSERT_EQ(s.points.size(), 10u);
        EXPECT_EQ(s.points.front().x, 0);
        EXPECT_EQ(s.max, c.digits.empty() ? 0 : 1);
    }
}

TEST(DrawStatistics, SuperzahlOverdueStartsAfterFirstOfAugust1995) {
    const std::vector<DrawRecord> h = {
        draw("29.07.1995", {1, 2, 3, 4, 5, 6}, 0, 1),  // before 01.08.1995: ignored
        draw("02.08.1995", {1, 2, 3, 4, 5, 6}, 0, 2),
        draw("05.08.1995", {1, 2, 3, 4, 5, 6}, 0, 3),
        draw("03.12.1995", {1, 2, 3, 4, 5, 6}, 0, 2),  // Sunday: a Saturday draw here
    };
    StatisticSeries s = superzahlOverdue(h, window("01.01.1990", "31.12.2000"));
    // Three draws count, with the digits 2, 3 and 2. Digit 2 came last and has 1, digit 3 came one
    // draw before and has 2. A digit not drawn at all has the number of draws, 3, and not one more
    // as with the overdue numbers.
    EXPECT_EQ(ys(s), (std::vector<int>{3, 3, 1, 2, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(s.min, 1);
    EXPECT_EQ(s.max, 3);
    EXPECT_EQ(s.caption, "Welche Superzahl wurde am längsten nicht gezogen?");

    // A later start date wins; the window excludes the start date itself.
    s = superzahlOverdue(h, window("05.08.1995", "31.12.2000"));
    // Only the Sunday draw is left. After a single draw the drawn digit and the others all stand
    // at 1, so the digit does not show in the values.
    EXPECT_EQ(s.draws, 1);
    EXPECT_EQ(ys(s), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(DrawStatistics, PrimesOddAndEvenPerDraw) {
    // Together 18 numbers. Primes: 6, 0 and 1 (only 17, as 1 is not prime), so 7 / 18 = 39%. Odd:
    // 5, 1 and 2, so 8 / 18 = 44%. Even: 1, 5 and 4, so 10 / 18 = 56%. The bar at k counts the
    // draws with k such numbers, so the heights of a histogram add up to 3.
    const std::vector<DrawRecord> h = {
        draw("06.01.2024", {2, 3, 5, 7, 11, 13}),
        draw("10.01.2024", {4, 6, 8, 9, 10, 12}),
        draw("13.01.2024", {1, 17, 20, 22, 24, 26}),
    };
    const StatsContext ctx = window("01.01.2024", "31.01.2024");
    const struct {
        NamedStatistic stat;
        std::vector<int> histogram;  // draws with k = 0..6 such numbers
        const char* caption;
    } cases[] = {
        {{"primes", primesPerDraw}, {1, 1, 0, 0, 0, 0, 1},
         "Anzahl der Primzahlen pro Tipp bei 3 Ziehungen. 39% waren Primzahlen."},
        {{"odd", oddPerDraw}, {0, 1, 1, 0, 0, 1, 0},
         "Anzahl der Ungeraden Zahlen pro Tipp bei 3 Ziehungen.  44% waren Ungerade."},
        {{"even", evenPerDraw}, {0, 1, 0, 0, 1, 1, 0},
         "Anzahl der geraden Zahlen pro Tipp bei 3 Ziehungen. 56% waren Gerade."},
    };
    for (const auto& c : cases) {
        StatisticSeries s = c.stat.run(h, ctx);
        EXPECT_EQ(ys(s), c.histogram) << c.stat.name;
        EXPECT_EQ(s.points.front().x, 0);
        EXPECT_EQ(s.caption, c.caption);
        // In none of the three histograms do two draws share a count, so no bar is higher than 1.
        EXPECT_EQ(s.max, 1);
    }
}

TEST(DrawStatistics, NoAcceptedDrawGivesCaptionsWithoutUndefinedFigures) {
    const std::vector<DrawRecord> none;
    const StatsContext ctx = window("01.01.2024", "31.01.2024");
    // Averages and percentages would divide by the number of draws, here 0, so those parts are
    // missing from the captions, while plain counts are still printed as 0.
    const std::pair<StatisticSeries, const char*> cases[] = {
        {numberFrequency(none, ctx), "Zahlenverteilung     Ziehungen: 0"},
        {crossSums(none, ctx), "Quersummenverteilung     Ziehungen: 0"},
        {primesPerDraw(none, ctx), "Anzahl der Primzahlen pro Tipp bei 0 Ziehungen."},
        {oddPerDraw(none, ctx), "Anzahl der Ungeraden Zahlen pro Tipp bei 0 Ziehungen."},
        {evenPerDraw(none, ctx), "Anzahl der geraden Zahlen pro Tipp bei 0 Ziehungen."},
        {pairStatistic(none, ctx),
         "Bei 0 Ziehungen wurden 0 Paare gefunden! Häufigkeit = 1.Zahl des Paares (0*5 => 0* 5 und 6 enthalten)"},
        {superzahlFrequency(none, ctx), "Verteilung der Superzahlen bei 0 Ziehungen"},
        {superSixDigits(none, ctx, 7, DigitView::Outstanding), "Zahlenverteilung Ziehungen: 0"},
        {spiel77Digits(none, ctx, 3, DigitView::HowOften), "Zahlenverteilung  Ziehungen: 0"},
    };
    for (const auto& [s, caption] : cases) {
        EXPECT_EQ(s.caption, caption);
        EXPECT_EQ(s.draws, 0);
    }
    // Without a smallest and a largest sum there is no range to span, so this series has no points
    // at all, unlike those with a fixed set of bars.
    EXPECT_TRUE(crossSums(none, ctx).points.empty());
    // Overdue values without draws are all 1 (numbers) and 0 (Superzahl).
    EXPECT_EQ(overdueNumbers(none, ctx).min, 1);
    EXPECT_EQ(superzahlOverdue(none, ctx).max, 0);
}

}  // namespace
}  // namespace quintor
