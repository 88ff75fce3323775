/*
 * Checks MovingStatistics against computeDrawStatistic, which serves as the reference and gets the
 * full history on each call. A generated history of 400 draws feeds both, and expectSame()
 * compares the resulting series field by field. One moving object answers a whole sequence of
 * windows, so the order of the windows is part of the test.
 */
#include <gtest/gtest.h>

#include "base/random.h"
#include "stats/moving_statistics.h"
#include "stats_fixtures.h"

namespace quintor {
namespace {

std::vector<DrawRecord> history() {
    // Wednesday and Saturday draws, some with a Sunday date, all with a Zusatzzahl.
    std::vector<DrawRecord> h;
    // The fixed seed keeps the history the same on each run, so a failing window can be repeated.
    RandomGenerator rnd(99);
    DayNumber day = *parseDate("04.01.2012");
    for (int i = 0; i < 400; ++i) {
        DrawRecord r;
        // Only the stored date moves, not the running day, so the dates still rise. Draw 3 goes
        // from Saturday to Sunday, draw 10 from Wednesday to Thursday.
        r.date = day + (i % 7 == 3 ? 1 : 0);
        std::uint64_t used = 0;
        for (size_t k = 0; k < 7;) {
            int v = static_cast<int>(rnd.next(49)) + 1;
            // Bit v marks a number already taken; a repeat is drawn again without advancing k, so
            // all seven numbers differ.
            if (used >> v & 1) continue;
            used |= std::uint64_t{1} << v;
            if (k < 6) r.numbers[k] = static_cast<std::uint8_t>(v);
            else r.zusatz = static_cast<std::uint8_t>(v);
            ++k;
        }
        h.push_back(r);
        day += weekdayOf(day) == 4 ? 3 : 4;
    }
    return h;
}

void expectSame(const StatisticSeries& a, const StatisticSeries& b, const std::string& what) {
    EXPECT_EQ(a.points, b.points) << what;
    EXPECT_EQ(a.min, b.min) << what;
    EXPECT_EQ(a.max, b.max) << what;
    EXPECT_EQ(a.caption, b.caption) << what;
    EXPECT_EQ(a.draws, b.draws) << what;
    EXPECT_EQ(a.start, b.start) << what;
    EXPECT_EQ(a.startCorrected, b.startCorrected) << what;
}

TEST(MovingStatistics, EveryAnswerEqualsTheCountOverTheWholeHistory) {
    const auto h = history();
    MovingStatistics moving(h);
    const DayNumber first = h.front().date;
    // Forward steps, a jump, the same end twice, a step back, another start, other weekdays, an
    // end before the start (the number frequency corrects the start), a time of day on the dates.
    struct Window {
        DayNumber start, end;
        DrawDayFilter days;
    } windows[] = {
        {first + 30, first + 30, {}},      {first + 30, first + 33, {}},  {first + 30, first + 40, {}},
        {first + 30, first + 40, {}},      {first + 30, first + 300, {}}, {first + 30, first + 200, {}},
        {first - 10, first + 250, {}},     {first - 10, first + 400.5, {}}, {first - 10, first + 500, {true, false}},
        {first - 10, first + 520, {true, false}}, {first - 10, first + 530, {false, true}},
        {first + 600, first + 500, {}},    {first + 0.5, first + 700, {}}, {first, first + 2000, {}},
    };
    const DrawStatistic kinds[] = {DrawStatistic::NumberFrequency, DrawStatistic::OverdueNumbers, DrawStatistic::Pairs,
                                   DrawStatistic::Triples, DrawStatistic::Quadruples, DrawStatistic::CrossSums};
    // All six statistics are asked for each window before the next one, so a count wrongly kept
    // from an earlier window shows up here.
    for (size_t i = 0; i < std::size(windows); ++i) {
        StatsContext ctx{windows[i].end, windows[i].start, windows[i].days};
        for (DrawStatistic kind : kinds)
            expectSame(moving.compute(kind, ctx), computeDrawStatistic(kind, h, ctx),
                       "Fenster " + std::to_string(i) + ", Statistik " + std::to_string(static_cast<int>(kind)));
    }
}

TEST(MovingStatistics, AHistoryOutOfDateOrderIsCountedAsAWhole) {
    auto h = history();
    // Draw 10, dated 36 days after the first, now sits at index 300, and a draw from day 1050
    // takes its place. By date the early draw belongs to both windows below, so a scan that stops
    // at the first late date would miss it.
    std::swap(h[10], h[300]);
    MovingStatistics moving(h);
    for (int end : {50, 350}) {
        StatsContext ctx{h.front().date + end, h.front().date - 1, {}};
        expectSame(moving.compute(DrawStatistic::Pairs, ctx), computeDrawStatistic(DrawStatistic::Pairs, h, ctx),
                   std::to_string(end));
    }
}

}  // namespace
}  // namespace quintor
