#include <gtest/gtest.h>

#include "generator/search.h"
#include "generator_fixtures.h"
#include "tips/reduced_system.h"

namespace quintor {
namespace {

using test::draw;

// Every filter switched off and the cross-sum bounds wide open.
GeneratorOptions noFilters() {
    GeneratorOptions o;
    for (int box : {3, 24, 38, 8, 18, 26, 22, 4, 5, 23, 25, 30, 31, 9}) o.setFlag(box, false);
    o.setSpin(2, 21);
    o.setSpin(15, 279);
    return o;
}

ReferenceDraws sampleRefs() {
    ReferenceDraws r;
    r.current = {{3, 11, 17, 28, 36, 44}, 7, 2};
    r.previous = {{5, 12, 19, 26, 33, 40}, 0, 1};
    r.beforePrevious = {{6, 14, 21, 29, 38, 45}, 9, 0};
    return r;
}

// A search over a fixed history to check given numbers with.
struct Checker {
    std::vector<DrawRecord> history;
    NumberPool pool;
    RandomGenerator random{1};
    HistoryChecks checks;
    ReducedSystemLibrary systems{"/nonexistent/"};
    TipSearch search;

    explicit Checker(int size = 6, std::vector<DrawRecord> h = {}, const std::string& ref = "22.07.2026",
                     const std::string& start = "02.04.2005")
        : history(std::move(h)),
          checks(history, *parseDate(ref), *parseDate(start)),
          search(pool, size, sampleRefs(), checks, &systems, random) {}

    int check(const GeneratorOptions& o, const std::vector<int>& numbers) {
        search.setOptions(o);
        search.beginTip();
        return search.check(numbers);
    }
};

TEST(CrossSum, ScaledToSixNumbersWithTiesToEven) {
    struct Case { int sum, size, expected; };
    const Case cases[] = {
        {36, 8, 27},   // 1..8: 36 / 8 x 6 = 27
        {21, 6, 21},   // six numbers stay as they are
        {38, 8, 28},   // 28.5 -> 28
        {42, 8, 32},   // 31.5 -> 32
        {0, 6, 0},
        {325, 26, 75}, // 1..26
    };
    for (const auto& c : cases) EXPECT_EQ(scaledCrossSum(c.sum, c.size), c.expected) << c.sum << "/" << c.size;
}

TEST(CandidateLines, CheckLineAndNewLineFollowTheSystemBox) {
    Candidate c;
    std::vector<int> nums = {5, 12, 17, 23, 34, 41, 44, 48, 49};
    struct Case { const char* box; int size; const char* check; const char* line; };
    const Case cases[] = {
        {"Normal", 6, "5,12,17,23,34,41:Normal", "05,12,17,23,34,41:Normal"},
        {"Vollsystem", 8, "5,12,17,23,34,41,44,48:Vollsystem", "05,12,17,23,34,41,44,48:008"},
        {"VEW:609", 9, "5,12,17,23,34,41,44,48,49:609", "05,12,17,23,34,41,44,48,49:609"},
        {"", 7, "5,12,17,23,34,41,44:", "05,12,17,23,34,41,44:"},
    };
    for (const auto& k : cases) {
        c.size = k.size;
        for (int i = 0; i < k.size; ++i) c.sorted[static_cast<size_t>(i)] = static_cast<std::uint8_t>(nums[static_cast<size_t>(i)]);
        EXPECT_EQ(checkLine(c, k.box), k.check);
        EXPECT_EQ(tipLineFor(c, k.box), k.line);
    }
    c.size = 6;
    c.crossSum = 132;
    EXPECT_EQ(candidateStatus(3, c), "3.Tipp:   5 12 17 23 34 41 QS: 132");
    EXPECT_EQ(codeForNewLine("Vollsystem", 14), "");
}

struct FilterCase {
    const char* name;
    std::vector<std::pair<int, bool>> flags;
    std::vector<std::pair<int, int>> spins;
    std::vector<int> numbers;
    int rejectedBy;  // 0 = passes
};

TEST(Filters, EachRuleRejectsWhatItShould) {
    const FilterCase cases[] = {
        {"pair required, none", {{8, true}}, {}, {1, 3, 5, 7, 9, 11}, 4},
        {"pair required, present", {{8, true}}, {}, {1, 2, 5, 7, 9, 11}, 0},
        {"run of three", {{18, true}}, {}, {1, 2, 3, 10, 20, 30}, 5},
        {"two in a row allowed", {{18, true}}, {}, {1, 2, 4, 10, 20, 30}, 0},
        {"cross sum too low", {}, {{2, 125}, {15, 175}}, {1, 2, 3, 4, 5, 6}, 6},
        {"cross sum too high", {}, {{2, 125}, {15, 175}}, {40, 41, 42, 43, 44, 45}, 6},
        {"cross sum at the bounds", {}, {{2, 21}, {15, 21}}, {1, 2, 3, 4, 5, 6}, 0},
        {"bounds that exclude everything", {}, {{2, 279}, {15, 21}}, {10, 20, 25, 30, 35, 40}, 6},
        {"too few odd", {{26, true}}, {{17, 4}}, {2, 4, 6, 8, 10, 11}, 7},
        {"too few primes", {{22, true}}, {{10, 2}}, {1, 4, 6, 8, 9, 10}, 8},
        {"enough primes", {{22, true}}, {{10, 2}}, {2, 3, 6, 8, 9, 10}, 0},
        {"current draw, none allowed", {{4, true}}, {{4, 0}}, {3, 20, 22, 24, 30, 32}, 9},
        {"current draw, one allowed", {{4, true}}, {{4, 1}}, {3, 20, 22, 24, 30, 32}, 0},
        {"current draw, Zusatzzahl is no hit", {{4, true}}, {{4, 0}}, {7, 20, 22, 24, 30, 32}, 0},
        {"draw before", {{5, true}}, {{5, 1}}, {5, 12, 22, 24, 30, 32}, 10},
        {"draw before that", {{23, true}}, {{11, 2}}, {6, 14, 21, 24, 30, 32}, 11},
        {"too few even", {{25, true}}, {{16, 3}}, {1, 3, 5, 7, 9, 10}, 12},
        {"switched off rules do nothing", {{4, false}, {8, false}}, {{4, 0}}, {3, 11, 17, 28, 36, 44}, 0},
    };
    for (const auto& c : cases) {
        GeneratorOptions o = noFilters();
        for (auto [b, on] : c.flags) o.setFlag(b, on);
        for (auto [n, v] : c.spins) o.setSpin(n, v);
        Checker k;
        EXPECT_EQ(k.check(o, c.numbers), c.rejectedBy) << c.name;
    }
}

TEST(Filters, PrimesCountOnlyThePositionsOfTheCurrentTipSize) {
    GeneratorOptions o = noFilters();
    o.setFlag(22, true);
    o.setSpin(10, 2);
    Checker k(8);
    o.setSpin(18, 8);
    EXPECT_EQ(k.check(o, {1, 4, 6, 8, 9, 10, 41, 43}), 0);
    // "Zahlen pro Tipp" lowered during the run: only the first six numbers are looked at.
    o.setSpin(18, 6);
    EXPECT_EQ(k.check(o, {1, 4, 6, 8, 9, 10, 41, 43}), 8);
}

TEST(Filters, OverlapAndOccurrenceAgainstEarlierRows) {
    GeneratorOptions o = noFilters();
    Checker k;
    k.search.addRow({1, 2, 3, 4, 5, 6});
    k.search.addRow({5, 5, 9, 10, 11, 12});  // a repeated number counts twice
    struct Case { const char* name; int box; int spin; int value; std::vector<int> numbers; int rejectedBy; };
    const Case cases[] = {
        {"too many shared", 3, 3, 2, {1, 2, 3, 20, 30, 40}, 1},
        {"shared at the limit", 3, 3, 2, {1, 2, 20, 30, 40, 45}, 0},
        {"repeated number shared twice", 3, 3, 1, {5, 20, 25, 30, 40, 45}, 1},
        {"too few shared", 24, 1, 1, {20, 25, 30, 35, 40, 45}, 2},
        {"occurs too often", 38, 24, 3, {5, 20, 25, 30, 40, 45}, 3},
        {"occurs at the limit", 38, 24, 3, {1, 20, 25, 30, 40, 45}, 0},
        {"earlier rows alone exceed the limit", 38, 24, 2, {1, 20, 25, 30, 40, 45}, 3},
    };
    for (const auto& c : cases) {
        GeneratorOptions oc = o;
        oc.setFlag(c.box, true);
        oc.setSpin(c.spin, c.value);
        EXPECT_EQ(k.check(oc, c.numbers), c.rejectedBy) << c.name;
    }
}

TEST(Filters, FirstTipHasNothingToOverlap) {
    GeneratorOptions o = noFilters();
    o.setFlag(3, true);
    o.setSpin(3, 0);
    o.setFlag(24, true);
    o.setSpin(1, 5);
    Checker k;
    EXPECT_EQ(k.check(o, {1, 2, 3, 4, 5, 6}), 0);
}

TEST(Filters, HistoryRulesUseTheirWindows) {
    // Reference 22.07.2026 (Wednesday), statistics window from 02.04.2005.
    std::vector<DrawRecord> h = {
        draw("02.04.2005", {1, 2, 3, 40, 41, 42}),   // on the start date: outside the window
        draw("06.04.2005", {4, 5, 6, 40, 41, 42}),   // first draw inside
        draw("13.05.2026", {7, 8, 9, 40, 41, 42}),   // 70 days before the reference: outside 10 draws
        draw("14.05.2026", {10, 11, 12, 40, 41, 42}),  // 69 days before
        draw("18.07.2026", {13, 14, 15, 40, 41, 42}),  // Saturday, 4 days before
        draw("29.07.2026", {16, 17, 18, 40, 41, 42}),  // after the reference date
    };
    GeneratorOptions o = noFilters();
    struct Case { const char* name; std::vector<std::pair<int, bool>> flags; std::vector<std::pair<int, int>> spins; std::vector<int> numbers; int rejectedBy; };
    const Case cases[] = {
        {"window: draw on the start date", {{9, true}}, {{6, 3}}, {1, 2, 3, 20, 25, 30}, 0},
        {"window: first draw inside", {{9, true}}, {{6, 3}}, {4, 5, 6, 20, 25, 30}, 15},
        {"window: two hits are not three", {{9, true}}, {{6, 3}}, {4, 5, 20, 25, 30, 35}, 0},
        {"window: after the reference", {{9, true}}, {{6, 3}}, {16, 17, 18, 20, 25, 30}, 0},
        {"window: Wednesdays only skip Saturday", {{9, true}, {16, false}}, {{6, 3}}, {13, 14, 15, 20, 25, 30}, 0},
        {"window: Saturdays only", {{9, true}, {17, false}}, {{6, 3}}, {13, 14, 15, 20, 25, 30}, 15},
        {"recent: 69 days back", {{30, true}}, {{19, 3}, {20, 10}}, {10, 11, 12, 20, 25, 30}, 13},
        {"recent: 70 days back", {{30, true}}, {{19, 3}, {20, 10}}, {7, 8, 9, 20, 25, 30}, 0},
        {"recent: one weekday halves the period", {{30, true}, {17, false}}, {{19, 3}, {20, 10}}, {10, 11, 12, 20, 25, 30}, 0},
        {"recent: any weekday counts", {{31, true}, {16, false}}, {{21, 3}, {22, 4}}, {13, 14, 15, 20, 25, 30}, 14},
    };
    for (const auto& c : cases) {
        GeneratorOptions oc = o;
        for (auto [b, on] : c.flags) oc.setFlag(b, on);
        for (auto [n, v] : c.spins) oc.setSpin(n, v);
        Checker k(6, h);
        EXPECT_EQ(k.check(oc, c.numbers), c.rejectedBy) << c.name;
    }
}

TEST(RecentPeriod, LooksBackSevenDaysPerDrawOrHalfWithOneWeekday) {
    struct Case { int draws; bool both; long days; };
    const Case cases[] = {{10, true, 70}, {10, false, 35}, {5, false, 18}, {7, false, 24}, {40, true, 280}};
    for (const auto& c : cases) EXPECT_EQ(recentPeriodDays(c.draws, c.both), c.days) << c.draws;
}

TEST(Filters, ReducedSystemCountsTheBestRow) {
    Checker k(9);
    ReducedSystem sys;
    sys.code = "609";
    sys.size = 9;
    sys.masks = {0b000111111, 0b111111000};  // positions 1..6 and 4..9
    k.systems.put(sys);
    // Current draw 3, 11, 17, 28, 36, 44: the line holds four of them, each row only two.
    std::vector<int> numbers = {3, 11, 20, 21, 22, 23, 24, 28, 36};
    GeneratorOptions o = noFilters();
    o.setFlag(4, true);
    o.setSpin(4, 2);
    o.systemText = "VEW:609";
    EXPECT_EQ(k.check(o, numbers), 0);
    o.systemText = "Vollsystem";
    EXPECT_EQ(k.check(o, numbers), 9);
    // A system without rows has no hits at all.
    o.systemText = "VEW:610";
    o.setSpin(4, 0);
    EXPECT_EQ(k.check(o, numbers), 0);
}

TEST(Search, DrawsOnlyPoolNumbersWithoutRepeats) {
    Checker k;
    const std::vector<int> allowed = {4, 9, 15, 16, 23, 42, 43};
    for (int x : {0, 4, 4, 4, 9, 15, 16, 23, 42, 43, 0}) k.pool.append(x);
    k.pool.setLast(10);
    k.search.setOptions(noFilters());
    k.search.beginTip();
    for (int i = 0; i < 200; ++i) {
        k.search.drawCandidate();
        const Candidate& c = k.search.candidate();
        ASSERT_EQ(c.size, 6);
        std::vector<int> got = c.numbers();
        EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
        EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end());
        for (int v : got) EXPECT_NE(std::find(allowed.begin(), allowed.end(), v), allowed.end()) << v;
    }
}

}  // namespace
}  // namespace quintor
