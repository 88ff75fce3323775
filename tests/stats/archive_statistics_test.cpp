// Statistics over the public archive of all draws since 1955.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/dates.h"
#include "draws/import.h"
#include "stats/draw_statistics.h"
#include "support/test_support.h"

namespace quintor {
namespace {

std::vector<DrawRecord> archive() {
    ParsedDraws p = parseArchiveJson(test::readFile(test::archiveJsonPath()));
    return p.draws;
}

// The text must be a valid date, as the result is dereferenced unchecked.
DayNumber day(const char* text) { return *parseDate(text); }

TEST(ArchiveStatistics, WholeArchiveFromFirstToLastDraw) {
    const auto h = archive();
    ASSERT_EQ(h.size(), 5031u);
    // The reference date comes first, then the start.
    const StatsContext all{day("22.07.2026"), day("09.10.1955"), {}};

    // The first draw lies on the start date and counts; the archive has no Zusatzzahl.
    StatisticSeries freq = numberFrequency(h, all);
    EXPECT_EQ(freq.draws, 5031);
    int sum = 0;
    for (const auto& p : freq.points) sum += p.y;
    EXPECT_EQ(sum, 6 * 5031);

    // The last draw, 22.07.2026: 3, 5, 10, 14, 25, 49 with Superzahl 3.
    StatisticSeries overdue = overdueNumbers(h, all);
    // An overdue value of 1 means drawn in the latest draw, so these bars give back its six
    // numbers, in ascending order because the points run from 1 to 49.
    std::vector<int> drawnLast;
    for (const auto& p : overdue.points)
        if (p.y == 1) drawnLast.push_back(p.x);
    EXPECT_EQ(drawnLast, (std::vector<int>{3, 5, 10, 14, 25, 49}));
    EXPECT_EQ(superzahlOverdue(h, all).points[3].y, 1);
}

TEST(ArchiveStatistics, FirstDrawOf1955HasTheSinglePair12And13) {
    // 09.10.1955: 3, 12, 13, 16, 23, 41
    StatisticSeries pairs = pairStatistic(archive(), {day("09.10.1955"), day("08.10.1955"), {}});
    EXPECT_EQ(pairs.draws, 1);
    EXPECT_EQ(pairs.points[11].y, 1);
    EXPECT_EQ(pairs.max, 1);
    EXPECT_EQ(pairs.caption, "Bei 1 Ziehungen wurden 1 Paare gefunden! Häufigkeit = 1.Zahl des Paares "
                             "(0*5 => 0* 5 und 6 enthalten)");
}

TEST(ArchiveStatistics, GroupCountsMatchNeighbourNumbersOfEveryDraw) {
    const auto h = archive();
    const StatsContext ctx{day("22.07.2026"), day("01.01.2000"), {true, false}};
    const DrawDayFilter saturdays{true, false};
    // Indexed by the first number of the group; index 0 stays unused.
    std::vector<int> pairs(49, 0), triples(48, 0);
    for (const auto& r : h) {
        // Repeats the window rule by hand: the start is excluded, the reference included.
        if (r.date <= ctx.start || r.date > ctx.reference || !saturdays.takes(r.date)) continue;
        const std::uint64_t m = r.mask();
        for (int x = 1; x <= 48; ++x) {
            // Bit x of the mask stands for number x. A run 5-6-7 adds to pairs[5] and pairs[6] and
            // to triples[5].
            if ((m >> x & 1) && (m >> (x + 1) & 1)) ++pairs[static_cast<size_t>(x)];
            // The bound 47 keeps x + 2 within 49 and the index inside the vector.
            if (x <= 47 && (m >> x & 1) && (m >> (x + 1) & 1) && (m >> (x + 2) & 1)) ++triples[static_cast<size_t>(x)];
        }
    }
    StatisticSeries p = pairStatistic(h, ctx);
    StatisticSeries t = tripleStatistic(h, ctx);
    for (int x = 1; x <= 48; ++x) EXPECT_EQ(p.points[static_cast<size_t>(x - 1)].y, pairs[static_cast<size_t>(x)]) << x;
    for (int x = 1; x <= 47; ++x)
        EXPECT_EQ(t.points[static_cast<size_t>(x - 1)].y, triples[static_cast<size_t>(x)]) << x;
}

}  // namespace
}  // namespace quintor
