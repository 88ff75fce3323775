/*
 * Checks the building blocks of the tip search one at a time: scaling the cross sum, writing tip
 * lines, judging numbers by each filter and drawing candidates from the pool. Checker ties a
 * TipSearch to its own history, pool and system library; its check() sets the options, begins a
 * tip and returns the filter that rejects the given numbers, or Filter::None. The filter tests
 * start from noFilters() and switch on the rule in question, so the value returned points to that
 * rule alone. Only the last test draws random numbers.
 */
#include <gtest/gtest.h>

#include "generator/search.h"
#include "generator_fixtures.h"
#include "tips/reduced_system.h"

namespace quintor {
namespace {

using test::draw;

// Every filter switched off and the cross-sum bounds wide open.
GeneratorOptions noFilters() {
    // The switches are taken from the table of filters, so a rule added there with a switch is
    // turned off here as well. The cross sum is opened through its bounds instead: 1 + 2 + ... + 6
    // = 21 is the smallest sum of six numbers and 44 + 45 + ... + 49 = 279 the largest.
    GeneratorOptions o;
    for (const FilterDef& f : filterDefs())
        if (f.turnedOnBy) o.setFlag(*f.turnedOnBy, false);
    o.setSpin(Value::CrossSumMin, 21);
    o.setSpin(Value::CrossSumMax, 279);
    return o;
}

// The three draws have no number in common, so a hit belongs to exactly one of them. The
// Zusatzzahl 7 of the current draw is not among its six numbers, which lets a test show that it is
// no hit.
ReferenceDraws sampleRefs() {
    ReferenceDraws r;
    r.current = {{3, 11, 17, 28, 36, 44}, 7, 2};
    r.previous = {{5, 12, 19, 26, 33, 40}, 0, 1};
    r.beforePrevious = {{6, 14, 21, 29, 38, 45}, 9, 0};
    return r;
}

// A search over a fixed history to check given numbers with.
struct Checker {
    // The order of the members matters: they are initialised as declared, checks is built from
    // history, and search from all the others. Moving search up would hand it objects that do not
    // exist yet.
    std::vector<DrawRecord> history;
    NumberPool pool;
    RandomGenerator random{1};
    HistoryChecks checks;
    // The directory does not exist, so the library knows only the systems that a test puts in.
    ReducedSystemLibrary systems{"/nonexistent/"};
    TipSearch search;

    // By default six numbers per tip and no draws, which leaves the history rules nothing to find.
    // The dates are the ones the history test below relies on.
    explicit Checker(int size = 6, std::vector<DrawRecord> h = {}, const std::string& ref = "22.07.2026",
                     const std::string& start = "02.04.2005")
        : history(std::move(h)),
          checks(history, *parseDate(ref), *parseDate(start)),
          search(pool, size, sampleRefs(), checks, &systems, random) {}

    // Judges fixed numbers without drawing any. Rows added earlier with addRow stay in force from
    // one call to the next, so one Checker can serve several cases.
    Filter check(const GeneratorOptions& o, const std::vector<int>& numbers) {
        search.setOptions(o);
        search.beginTip();
        return search.check(numbers);
    }
};

// The sum is multiplied by 6 / size, so one pair of bounds fits every tip size. A half goes to the
// even neighbour: 38 x 6 / 8 = 28.5 becomes 28, while 42 x 6 / 8 = 31.5 becomes 32. Ordinary
// rounding would turn the first into 29.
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

// The two kinds of line differ in two points. The check line writes 5 without a leading zero and
// keeps the word "Vollsystem"; the new line writes 05 and the size as 008. Both reduce "VEW:609"
// to 609, and an empty box still leaves the colon.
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
        // Only the first k.size places are written. In the last case, places eight and nine still
        // hold 48 and 49 from the case before, so the lines must stop at c.size.
        for (int i = 0; i < k.size; ++i) c.sorted[static_cast<size_t>(i)] = static_cast<std::uint8_t>(nums[static_cast<size_t>(i)]);
        EXPECT_EQ(checkLine(c, k.box), k.check);
        EXPECT_EQ(tipLineFor(c, k.box), k.line);
    }
    // Going back to six leaves 5, 12, 17, 23, 34 and 41, whose sum is 132. The status prints the
    // stored crossSum, which is why it is set by hand, and pads the 5 with a blank rather than a
    // zero.
    c.size = 6;
    c.crossSum = 132;
    EXPECT_EQ(candidateStatus(3, c), "3.Tipp:   5 12 17 23 34 41 QS: 132");
    // A full system of 14 numbers has no code, and the result is an empty text.
    EXPECT_EQ(codeForNewLine("Vollsystem", 14), "");
}

// One set of numbers with the rules and limits to judge it by. The numbers are given in ascending
// order, as in a drawn candidate; Filter::None means they pass.
struct FilterCase {
    const char* name;
    std::vector<std::pair<Switch, bool>> flags;
    std::vector<std::pair<Value, int>> spins;
    std::vector<int> numbers;
    Filter rejectedBy;
};

TEST(Filters, EachRuleRejectsWhatItShould) {
    // Limits count as permitted. One hit passes when one is allowed, but 5 and 12 are two hits in
    // the draw before and exceed a limit of 1. The cross sum works the same way: 1 to 6 add up to
    // 21 and pass with both bounds at 21. If the lower bound is above the upper one, nothing
    // passes, not even a middling sum such as 160.
    const FilterCase cases[] = {
        {"pair required, none", {{Switch::ForcePair, true}}, {}, {1, 3, 5, 7, 9, 11}, Filter::Pair},
        {"pair required, present", {{Switch::ForcePair, true}}, {}, {1, 2, 5, 7, 9, 11}, Filter::None},
        {"run of three", {{Switch::NoRunOfThree, true}}, {}, {1, 2, 3, 10, 20, 30}, Filter::RunOfThree},
        {"two in a row allowed", {{Switch::NoRunOfThree, true}}, {}, {1, 2, 4, 10, 20, 30}, Filter::None},
        {"cross sum too low",
         {},
         {{Value::CrossSumMin, 125}, {Value::CrossSumMax, 175}},
         {1, 2, 3, 4, 5, 6},
         Filter::CrossSum},
        {"cross sum too high",
         {},
         {{Value::CrossSumMin, 125}, {Value::CrossSumMax, 175}},
         {40, 41, 42, 43, 44, 45},
         Filter::CrossSum},
        {"cross sum at the bounds",
         {},
         {{Value::CrossSumMin, 21}, {Value::CrossSumMax, 21}},
         {1, 2, 3, 4, 5, 6},
         Filter::None},
        {"bounds that exclude everything",
         {},
         {{Value::CrossSumMin, 279}, {Value::CrossSumMax, 21}},
         {10, 20, 25, 30, 35, 40},
         Filter::CrossSum},
        {"too few odd", {{Switch::RequireOdd, true}}, {{Value::MinOdd, 4}}, {2, 4, 6, 8, 10, 11}, Filter::Odd},
        {"too few primes",
         {{Switch::RequirePrimes, true}},
         {{Value::MinPrimes, 2}},
         {1, 4, 6, 8, 9, 10},
         Filter::Primes},
        {"enough primes", {{Switch::RequirePrimes, true}}, {{Value::MinPrimes, 2}}, {2, 3, 6, 8, 9, 10}, Filter::None},
        {"current draw, none allowed",
         {{Switch::LimitCurrentDrawHits, true}},
         {{Value::CurrentDrawHits, 0}},
         {3, 20, 22, 24, 30, 32},
         Filter::CurrentDrawHits},
        {"current draw, one allowed",
         {{Switch::LimitCurrentDrawHits, true}},
         {{Value::CurrentDrawHits, 1}},
         {3, 20, 22, 24, 30, 32},
         Filter::None},
        {"current draw, Zusatzzahl is no hit",
         {{Switch::LimitCurrentDrawHits, true}},
         {{Value::CurrentDrawHits, 0}},
         {7, 20, 22, 24, 30, 32},
         Filter::None},
        {"draw before",
         {{Switch::LimitPreviousDrawHits, true}},
         {{Value::PreviousDrawHits, 1}},
         {5, 12, 22, 24, 30, 32},
         Filter::PreviousDrawHits},
        {"draw before that",
         {{Switch::LimitBeforePreviousDrawHits, true}},
         {{Value::BeforePreviousDrawHits, 2}},
         {6, 14, 21, 24, 30, 32},
         Filter::BeforePreviousDrawHits},
        {"too few even", {{Switch::RequireEven, true}}, {{Value::MinEven, 3}}, {1, 3, 5, 7, 9, 10}, Filter::Even},
        {"switched off rules do nothing",
         {{Switch::LimitCurrentDrawHits, false}, {Switch::ForcePair, false}},
         {{Value::CurrentDrawHits, 0}},
         {3, 11, 17, 28, 36, 44},
         Filter::None},
    };
    for (const auto& c : cases) {
        GeneratorOptions o = noFilters();
        for (auto [b, on] : c.flags) o.setFlag(b, on);
        for (auto [n, v] : c.spins) o.setSpin(n, v);
        // A new Checker for each case, so there are no earlier rows and no history that could
        // reject the numbers.
        Checker k;
        EXPECT_EQ(k.check(o, c.numbers), c.rejectedBy) << c.name;
    }
}

// The search is built for eight numbers and stays that way, while the option for the tip size
// changes between the two checks.
TEST(Filters, PrimesCountOnlyThePositionsOfTheCurrentTipSize) {
    GeneratorOptions o = noFilters();
    o.setFlag(Switch::RequirePrimes, true);
    o.setSpin(Value::MinPrimes, 2);
    Checker k(8);
    o.setSpin(Value::TipSize, 8);
    EXPECT_EQ(k.check(o, {1, 4, 6, 8, 9, 10, 41, 43}), Filter::None);
    // "Zahlen pro Tipp" lowered during the run: only the first six numbers are looked at.
    o.setSpin(Value::TipSize, 6);
    // 41 and 43 are the only primes and stand at places seven and eight. With six places looked
    // at, none of the two required primes is found.
    EXPECT_EQ(k.check(o, {1, 4, 6, 8, 9, 10, 41, 43}), Filter::Primes);
}

TEST(Filters, OverlapAndOccurrenceAgainstEarlierRows) {
    GeneratorOptions o = noFilters();
    Checker k;
    // Both rows stay in place for all cases below. Taken together, 5 occurs three times, once here
    // and twice in the next row; the other numbers occur once each.
    k.search.addRow({1, 2, 3, 4, 5, 6});
    k.search.addRow({5, 5, 9, 10, 11, 12});  // a repeated number counts twice
    struct Case {
        const char* name;
        Switch rule;
        Value limit;
        int value;
        std::vector<int> numbers;
        Filter rejectedBy;
    };
    using S = Switch;
    using V = Value;
    using F = Filter;
    // Shared numbers are compared row by row, occurrences over all rows including the candidate.
    // So 5 comes to 3 + 1 = 4 and breaks a limit of 3, while a candidate with 1 and without 5
    // leaves the highest count at exactly 3. With a limit of 2 the earlier rows are already over
    // it, and even a candidate without 5 is rejected.
    const Case cases[] = {
        {"too many shared", S::LimitOverlap, V::MaxOverlap, 2, {1, 2, 3, 20, 30, 40}, F::MaxOverlap},
        {"shared at the limit", S::LimitOverlap, V::MaxOverlap, 2, {1, 2, 20, 30, 40, 45}, F::None},
        {"repeated number shared twice", S::LimitOverlap, V::MaxOverlap, 1, {5, 20, 25, 30, 40, 45}, F::MaxOverlap},
        {"too few shared", S::RequireOverlap, V::MinOverlap, 1, {20, 25, 30, 35, 40, 45}, F::MinOverlap},
        {"occurs too often",
         S::LimitNumberOccurrences,
         V::MaxOccurrences,
         3,
         {5, 20, 25, 30, 40, 45},
         F::NumberOccurrences},
        {"occurs at the limit", S::LimitNumberOccurrences, V::MaxOccurrences, 3, {1, 20, 25, 30, 40, 45}, F::None},
        {"earlier rows alone exceed the limit",
         S::LimitNumberOccurrences,
         V::MaxOccurrences,
         2,
         {1, 20, 25, 30, 40, 45},
         F::NumberOccurrences},
    };
    for (const auto& c : cases) {
        // Each case works on its own copy, so the rule of one case is off again in the next.
        GeneratorOptions oc = o;
        oc.setFlag(c.rule, true);
        oc.setSpin(c.limit, c.value);
        EXPECT_EQ(k.check(oc, c.numbers), c.rejectedBy) << c.name;
    }
}

// The two rules contradict each other, at least five shared numbers and none at all, yet without
// earlier rows neither applies. That is why a run with impossible overlap rules still finds its
// first tip.
TEST(Filters, FirstTipHasNothingToOverlap) {
    GeneratorOptions o = noFilters();
    o.setFlag(Switch::LimitOverlap, true);
    o.setSpin(Value::MaxOverlap, 0);
    o.setFlag(Switch::RequireOverlap, true);
    o.setSpin(Value::MinOverlap, 5);
    Checker k;
    EXPECT_EQ(k.check(o, {1, 2, 3, 4, 5, 6}), Filter::None);
}

// Each draw has three low numbers of its own, and 40, 41 and 42 occur in no candidate. Three hits
// therefore come from exactly one draw, and the case shows whether its date lies inside the
// period.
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
    struct Case {
        const char* name;
        std::vector<std::pair<Switch, bool>> flags;
        std::vector<std::pair<Value, int>> spins;
        std::vector<int> numbers;
        Filter rejectedBy;
    };
    // Reaching the given number of hits already rejects, unlike the limits on the reference draws:
    // three hits fail at 3, two pass. The statistics window leaves out its start date and weekdays
    // that are switched off. The recent periods count every weekday, but their length depends on
    // the switches: 10 draws reach back 70 days with both weekdays and 35 with one, so a draw 69
    // days back drops out. Four draws with one weekday give 14 days and still include the Saturday
    // four days before.
    const Case cases[] = {
        {"window: draw on the start date",
         {{Switch::AvoidWindowHits, true}},
         {{Value::WindowHits, 3}},
         {1, 2, 3, 20, 25, 30},
         Filter::None},
        {"window: first draw inside",
         {{Switch::AvoidWindowHits, true}},
         {{Value::WindowHits, 3}},
         {4, 5, 6, 20, 25, 30},
         Filter::StatisticsWindow},
        {"window: two hits are not three",
         {{Switch::AvoidWindowHits, true}},
         {{Value::WindowHits, 3}},
         {4, 5, 20, 25, 30, 35},
         Filter::None},
        {"window: after the reference",
         {{Switch::AvoidWindowHits, true}},
         {{Value::WindowHits, 3}},
         {16, 17, 18, 20, 25, 30},
         Filter::None},
        {"window: Wednesdays only skip Saturday",
         {{Switch::AvoidWindowHits, true}, {Switch::SaturdayDraws, false}},
         {{Value::WindowHits, 3}},
         {13, 14, 15, 20, 25, 30},
         Filter::None},
        {"window: Saturdays only",
         {{Switch::AvoidWindowHits, true}, {Switch::WednesdayDraws, false}},
         {{Value::WindowHits, 3}},
         {13, 14, 15, 20, 25, 30},
         Filter::StatisticsWindow},
        {"recent: 69 days back",
         {{Switch::AvoidFirstRecentHits, true}},
         {{Value::FirstRecentHits, 3}, {Value::FirstRecentDraws, 10}},
         {10, 11, 12, 20, 25, 30},
         Filter::FirstRecentPeriod},
        {"recent: 70 days back",
         {{Switch::AvoidFirstRecentHits, true}},
         {{Value::FirstRecentHits, 3}, {Value::FirstRecentDraws, 10}},
         {7, 8, 9, 20, 25, 30},
         Filter::None},
        {"recent: one weekday halves the period",
         {{Switch::AvoidFirstRecentHits, true}, {Switch::WednesdayDraws, false}},
         {{Value::FirstRecentHits, 3}, {Value::FirstRecentDraws, 10}},
         {10, 11, 12, 20, 25, 30},
         Filter::None},
        {"recent: any weekday counts",
         {{Switch::AvoidSecondRecentHits, true}, {Switch::SaturdayDraws, false}},
         {{Value::SecondRecentHits, 3}, {Value::SecondRecentDraws, 4}},
         {13, 14, 15, 20, 25, 30},
         Filter::SecondRecentPeriod},
    };
    for (const auto& c : cases) {
        GeneratorOptions oc = o;
        for (auto [b, on] : c.flags) oc.setFlag(b, on);
        for (auto [n, v] : c.spins) oc.setSpin(n, v);
        // The history is copied into the Checker, so each case judges against the same six draws.
        Checker k(6, h);
        EXPECT_EQ(k.check(oc, c.numbers), c.rejectedBy) << c.name;
    }
}

// With two draws a week this looks back further than the number of draws would need. One weekday
// takes 3.5 days per draw, and halves go to the even number: 5 draws give 17.5 and so 18 days, 7
// draws give 24.5 and so 24.
TEST(RecentPeriod, LooksBackSevenDaysPerDrawOrHalfWithOneWeekday) {
    struct Case { int draws; bool both; long days; };
    const Case cases[] = {{10, true, 70}, {10, false, 35}, {5, false, 18}, {7, false, 24}, {40, true, 280}};
    for (const auto& c : cases) EXPECT_EQ(recentPeriodDays(c.draws, c.both), c.days) << c.draws;
}

// In a reduced system the numbers are not played as one set but in rows, so the row with the most
// hits decides.
TEST(Filters, ReducedSystemCountsTheBestRow) {
    Checker k(9);
    ReducedSystem sys;
    sys.code = "609";
    sys.size = 9;
    // Each mask picks the numbers of one row by their place in the sorted line.
    sys.masks = {0b000111111, 0b111111000};  // positions 1..6 and 4..9
    // The search was given a pointer to this library when it was built, so a system added
    // afterwards is found.
    k.systems.put(sys);
    // Current draw 3, 11, 17, 28, 36, 44: the line holds four of them, each row only two.
    std::vector<int> numbers = {3, 11, 20, 21, 22, 23, 24, 28, 36};
    GeneratorOptions o = noFilters();
    o.setFlag(Switch::LimitCurrentDrawHits, true);
    o.setSpin(Value::CurrentDrawHits, 2);
    o.systemText = "VEW:609";
    // The first row holds 3 and 11, the second 28 and 36. The best row has two hits, which the
    // limit allows.
    EXPECT_EQ(k.check(o, numbers), Filter::None);
    o.systemText = "Vollsystem";
    // Without rows all nine numbers count together: 3, 11, 28 and 36 are four hits, more than the
    // two allowed.
    EXPECT_EQ(k.check(o, numbers), Filter::CurrentDrawHits);
    // A system without rows has no hits at all.
    o.systemText = "VEW:610";
    o.setSpin(Value::CurrentDrawHits, 0);
    // No system 610 was put in, so there is no row to count and even a limit of 0 is kept.
    EXPECT_EQ(k.check(o, numbers), Filter::None);
}

// Draws from a small pool with seven different numbers for six places, so repeats would show up
// quickly if they were possible.
TEST(Search, DrawsOnlyPoolNumbersWithoutRepeats) {
    Checker k;
    const std::vector<int> allowed = {4, 9, 15, 16, 23, 42, 43};
    // The three entries for 4 give it more weight, but it may still appear only once in a tip. The
    // 0 at either end is not a number to play and must not reach a candidate.
    for (int x : {0, 4, 4, 4, 9, 15, 16, 23, 42, 43, 0}) k.pool.append(x);
    // Eleven entries were added, so the last one has index 10.
    k.pool.setLast(10);
    // The same order as in check(): options first, then the start of the tip, and only then
    // candidates.
    k.search.setOptions(noFilters());
    k.search.beginTip();
    for (int i = 0; i < 200; ++i) {
        k.search.drawCandidate();
        const Candidate& c = k.search.candidate();
        ASSERT_EQ(c.size, 6);
        std::vector<int> got = c.numbers();
        EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
        // adjacent_find compares neighbours only; it finds every repeat because the numbers have
        // just been shown to be sorted.
        EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end());
        for (int v : got) EXPECT_NE(std::find(allowed.begin(), allowed.end(), v), allowed.end()) << v;
    }
}

}  // namespace
}  // namespace quintor
