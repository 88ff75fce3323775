/*
 * Follows a number pool from filling to clean-up. A number's weight is how many entries it has,
 * and an entry of 0 is an empty slot. Statistics and draw neighbours append entries, completePool
 * adds the numbers 1 to 49, applyExclusions takes entries out, compactPool closes gaps, and
 * rebuildPool refills the pool from edited weights. The statistics come from fixed series, so each
 * band edge can be worked out by hand. Pools filled by hand for the clean-up tests also set last,
 * the index of the final entry, themselves.
 */
#include <gtest/gtest.h>

#include <map>

#include "generator/number_choice.h"
#include "generator/pool.h"

namespace quintor {
namespace {

StatisticSeries series(const std::vector<int>& ys) {
    StatisticSeries s;
    // x counts from 1, so a point's x is the number itself, or the lower number of a pair.
    for (size_t i = 0; i < ys.size(); ++i) s.points.push_back({static_cast<int>(i) + 1, ys[i]});
    // Must follow the filling of the points, because the bands are computed from the range of y.
    updateRange(s);
    return s;
}

// Hands out fixed series and counts how often each was computed.
struct FixedStatistics : PoolStatistics {
    std::map<PoolStatistic, StatisticSeries> byKind;
    std::map<PoolStatistic, int> computed;
    StatisticSeries compute(PoolStatistic which) override {
        ++computed[which];
        // A kind the test did not set gives a default series instead of failing.
        return byKind[which];
    }
};

// Switches off the preferences and exclusions listed, so that a test sees only what it turns on
// itself. The spin values keep their defaults, which the pair tests use for their percentages.
GeneratorOptions noSources() {
    GeneratorOptions o;
    for (Switch box :
         {Switch::PreferFrequentPairs, Switch::PreferFrequentNumbers, Switch::PreferFrequentTriples,
          Switch::PreferFrequentQuadruples, Switch::PreferOverdueNumbers, Switch::RarestPairs, Switch::RarestTriples,
          Switch::RarestQuadruples, Switch::PreferRareNumbers, Switch::OnlyPreferredNumbers,
          Switch::PreferNeighboursOfCurrentDraw, Switch::LimitCurrentDrawHits, Switch::LimitPreviousDrawHits,
          Switch::LimitBeforePreviousDrawHits, Switch::AvoidMonthNumbers, Switch::LowerDateNumbers})
        o.setFlag(box, false);
    return o;
}

struct Built {
    NumberPool pool;
    std::vector<std::string> status;
};

Built build(const GeneratorOptions& o, FixedStatistics& stats) {
    Built b;
    // The callback appends to b, so status keeps the texts in the order in which the sources
    // report them.
    addStatisticsSources(b.pool, o, stats, [&](const std::string& t) { b.status.push_back(t); });
    return b;
}

// Counts over count() entries instead of using the pool's own weights(). Index 0 collects empty
// entries.
std::array<int, 50> weightsOfEntries(const NumberPool& p) {
    std::array<int, 50> w{};
    for (int i = 0; i < p.count(); ++i) ++w[p.entry(i)];
    return w;
}

std::vector<int> ramp(int n) {
    std::vector<int> ys;
    for (int i = 0; i < n; ++i) ys.push_back(i);
    return ys;
}

TEST(PoolSources, FrequentNumbersGetTwoEntriesAndTheNarrowerBandAThird) {
    FixedStatistics stats;
    stats.byKind[PoolStatistic::NumberFrequency] = series(ramp(49));  // y = x - 1, range 0..48
    GeneratorOptions o = noSources();
    o.setFlag(Switch::PreferFrequentNumbers, true);
    o.setSpin(Value::FrequentPercent, 30);
    Built b = build(o, stats);
    // Pass A: Round(48 - 0.3 x 48) = Round(33.6) = 34, numbers 35..49 twice;
    // pass B: Round(48 - 0.15 x 48) = Round(40.8) = 41, numbers 42..49 once more.
    auto w = weightsOfEntries(b.pool);
    // Both lower bounds are inclusive. With y = x - 1, y = 34 belongs to number 35 and y = 41 to
    // number 42.
    for (int x = 1; x <= 49; ++x) EXPECT_EQ(w[x], x < 35 ? 0 : x < 42 ? 2 : 3) << x;
    // The last figure is the number of entries before the pass: 0 for the first, then 15 numbers x
    // 2 = 30 for the second.
    EXPECT_EQ(b.status, (std::vector<std::string>{"Berechnung der Zahlenverteilung", "Min: 34  Max: 48  0",
                                                   "Min: 41  Max: 48  30"}));
}

TEST(PoolSources, BandsRoundHalfToEven) {
    // Range 0..9 with 50 %: 9 - 4.5 = 4.5 rounds to 4, so a number with y = 4 qualifies.
    std::vector<int> ys(49, 0);
    // Number 1 sets the maximum to 9 and the zeros set the minimum to 0, which puts the bound
    // exactly on a half.
    ys[0] = 9;
    ys[1] = 4;
    ys[2] = 3;
    FixedStatistics stats;
    stats.byKind[PoolStatistic::NumberFrequency] = series(ys);
    GeneratorOptions o = noSources();
    o.setFlag(Switch::PreferFrequentNumbers, true);
    o.setSpin(Value::FrequentPercent, 50);
    Built b = build(o, stats);
    auto w = weightsOfEntries(b.pool);
    // Rounding halves up would give 5 and leave number 2 out. Its weight stays at 2 because the
    // narrower pass starts at Round(9 - 2.25) = 7.
    EXPECT_EQ(w[2], 2);
    EXPECT_EQ(w[3], 0);
    EXPECT_EQ(b.status[1], "Min: 4  Max: 9  0");
}

// Unlike the rarest groups, rare numbers include y = 0: number 1 has y = 0 and still gets all
// three entries.
TEST(PoolSources, RarestNumbersBandStartsAtTheMinimum) {
    FixedStatistics stats;
    stats.byKind[PoolStatistic::NumberFrequency] = series(ramp(49));
    GeneratorOptions o = noSources();
    o.setFlag(Switch::PreferRareNumbers, true);
    o.setSpin(Value::RarePercent, 10);
    Built b = build(o, stats);
    // Pass A: 0 .. Round(4.8) = 5 -> numbers 1..6 twice; pass B: 0 .. Round(2.4) = 2 -> 1..3 once.
    auto w = weightsOfEntries(b.pool);
    for (int x = 1; x <= 49; ++x) EXPECT_EQ(w[x], x <= 3 ? 3 : x <= 6 ? 2 : 0) << x;
    EXPECT_EQ(b.status.front(), "Berechnung der Zahlenverteilung");
}

TEST(PoolSources, GroupsAddTheirNumbersAndNeverThePairFortyEightFortyNine) {
    std::vector<int> pairs(48, 1);
    pairs[4] = 10;   // pair 5-6, the most frequent
    pairs[47] = 10;  // pair 48-49 lies beyond the scanned points
    pairs[9] = 0;    // never drawn: not among the rarest (y must be above 0)
    FixedStatistics stats;
    stats.byKind[PoolStatistic::Pairs] = series(pairs);
    GeneratorOptions o = noSources();
    o.setFlag(Switch::PreferFrequentPairs, true);
    Built b = build(o, stats);
    // A group adds each of its numbers once, with no narrower second pass. Pair 48-49 has the same
    // y = 10, yet only 5 and 6 arrive.
    ASSERT_EQ(b.pool.count(), 2);
    EXPECT_EQ(b.pool.entry(0), 5);
    EXPECT_EQ(b.pool.entry(1), 6);

    GeneratorOptions rare = noSources();
    rare.setFlag(Switch::RarestPairs, true);
    Built r = build(rare, stats);
    auto w = weightsOfEntries(r.pool);
    // Band 0 < y <= Round(0 + 0.3 x 10) = 3: every pair with y = 1 among 1..47 except 5-6 and 10-11.
    EXPECT_EQ(w[10], 1);  // from the pair 9-10 only
    // Number 49 occurs in no pair but 48-49, so it can't enter through pairs.
    EXPECT_EQ(w[49], 0);
    // 47 scanned pairs less the two outside the band leave 45, each adding two numbers: 90
    // entries.
    EXPECT_EQ(r.pool.count(), 2 * 45);
}

TEST(PoolSources, OrderStatusTextsAndSharedStatistics) {
    FixedStatistics stats;
    stats.byKind[PoolStatistic::Pairs] = series(std::vector<int>(48, 2));
    stats.byKind[PoolStatistic::Quadruples] = series(std::vector<int>(49, 0));
    stats.byKind[PoolStatistic::OverdueNumbers] = series(ramp(49));
    GeneratorOptions o = noSources();
    for (Switch box : {Switch::PreferFrequentPairs, Switch::RarestPairs, Switch::PreferFrequentQuadruples,
                       Switch::RarestQuadruples, Switch::PreferOverdueNumbers})
        o.setFlag(box, true);
    Built b = build(o, stats);
    // The frequent and the rarest switch read the same series, so two active switches must cost
    // one computation.
    EXPECT_EQ(stats.computed[PoolStatistic::Pairs], 1);
    EXPECT_EQ(stats.computed[PoolStatistic::Quadruples], 1);
    EXPECT_EQ(stats.computed[PoolStatistic::NumberFrequency], 0);
    // Pairs all at y = 2: the frequent band 2 < y <= 2 is empty, the rarest band 0 < y <= 2 takes
    // all 47 scanned pairs (94 entries); quadruples never drawn add nothing.
    EXPECT_EQ(b.status, (std::vector<std::string>{
                            "Berechnung der Paarbildung", "Min: 2  Max: 2  0", "Min: 0  Max: 2  0",
                            "Berechnung der Vierergruppenbildung", "Min: 0  Max: 0  94", "Min: 0 Max: 0  94",
                            "Berechnung der der Ausstehenden Zahlen", "Min: 34 Max: 48  94",
                            "Min: 41  Max: 48  124"}));
}

TEST(PoolSources, NeighboursOfEveryValueOfTheCurrentDrawIncludingSuperzahl) {
    NumberPool pool;
    std::vector<std::string> status;
    // Six numbers, then Zusatzzahl 0 and Superzahl 5. Values at the edges have one neighbour only:
    // 1 gives 2, 49 gives 48 and 0 gives 1.
    DrawValues d{{1, 10, 20, 30, 40, 49}, 0, 5};
    addCurrentDrawNeighbours(pool, d, [&](const std::string& t) { status.push_back(t); });
    auto w = weightsOfEntries(pool);
    std::map<int, int> expected = {{2, 4}, {9, 4}, {11, 4}, {19, 4}, {21, 4}, {29, 4}, {31, 4}, {39, 4},
                                   {41, 4}, {48, 4}, {1, 4} /* Zusatzzahl 0 */, {4, 4}, {6, 4}};
    // Starts at 0 so that a neighbour 0 of number 1 would be noticed. Each neighbour found gets
    // four entries.
    for (int x = 0; x <= 49; ++x) EXPECT_EQ(w[x], expected.count(x) ? expected[x] : 0) << x;
    EXPECT_EQ(status, std::vector<std::string>{"Berechnung der benachbarten Zahlen der letzten Ziehung"});
}

TEST(PoolCompletion, AllNumbersFollowAnEmptyEntryUnlessPreferredOnly) {
    NumberPool pool;
    for (int x : {7, 8, 9}) pool.append(x);
    // Copied before completePool changes the pool, so both modes start from the same three
    // entries.
    NumberPool preferred = pool;
    completePool(pool, false);
    // The three preferred entries fill 0 to 2, the empty one sits at 3, and numbers 1 to 49 take 4
    // to 52.
    EXPECT_EQ(pool.last(), 52);
    EXPECT_EQ(pool.entry(3), 0);
    for (int x = 1; x <= 49; ++x) EXPECT_EQ(pool.entry(3 + x), x);
    completePool(preferred, true);
    // Even without the other numbers the empty entry is kept: last points at it, and weights()
    // counts it under 0.
    EXPECT_EQ(preferred.last(), 3);
    EXPECT_EQ(preferred.weights()[0], 1);
}

TEST(PoolCompletion, EntriesBeyondTheCapacityAreDroppedAndReported) {
    NumberPool pool;
    for (int i = 0; i < 600; ++i) pool.append(7);
    EXPECT_EQ(pool.count(), NumberPool::kCapacity);
    EXPECT_TRUE(pool.truncated());

    NumberPool nearlyFull;
    for (int i = 0; i < 500; ++i) nearlyFull.append(7);
    EXPECT_FALSE(nearlyFull.truncated());
    completePool(nearlyFull, false);
    EXPECT_TRUE(nearlyFull.truncated());
    // Entries 0 to 499 hold the sevens and 500 is empty, so 501 to 539 have room for the numbers 1
    // to 39 only.
    EXPECT_EQ(nearlyFull.last(), 539);
    auto w = nearlyFull.weights();
    EXPECT_EQ(w[39], 1);
    EXPECT_EQ(w[40], 0);
}

NumberPool allNumbersOnce() {
    NumberPool p;
    for (int x = 1; x <= 49; ++x) p.append(x);
    // last is an index, so 49 entries end at 48.
    p.setLast(48);
    return p;
}

struct ExclusionCase {
    const char* name;
    std::vector<std::pair<Switch, bool>> flags;
    std::vector<std::pair<Value, int>> spins;
    std::vector<int> removed;
};

TEST(PoolExclusions, TakeOutTheNumbersTheOptionsExclude) {
    ReferenceDraws refs;
    // The Zusatzzahl is excluded along with the six numbers, but the Superzahl is not: 7 is among
    // the removed numbers, 2 is not. A Zusatzzahl of 0, as in the previous draw, removes nothing
    // more.
    refs.current = {{3, 11, 17, 28, 36, 44}, 7, 2};
    refs.previous = {{5, 12, 19, 26, 33, 40}, 0, 1};
    refs.beforePrevious = {{6, 14, 21, 29, 38, 45}, 9, 0};
    std::vector<int> below13 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<int> upTo31;
    for (int x = 1; x <= 31; ++x) upTo31.push_back(x);
    const ExclusionCase cases[] = {
        {"current draw with Zusatzzahl",
         {{Switch::LimitCurrentDrawHits, true}},
         {{Value::CurrentDrawHits, 0}},
         {3, 7, 11, 17, 28, 36, 44}},
        {"limit 1 only filters", {{Switch::LimitCurrentDrawHits, true}}, {{Value::CurrentDrawHits, 1}}, {}},
        {"switch off", {{Switch::LimitCurrentDrawHits, false}}, {{Value::CurrentDrawHits, 0}}, {}},
        {"draw before",
         {{Switch::LimitPreviousDrawHits, true}},
         {{Value::PreviousDrawHits, 0}},
         {5, 12, 19, 26, 33, 40}},
        {"draw before that",
         {{Switch::LimitBeforePreviousDrawHits, true}},
         {{Value::BeforePreviousDrawHits, 0}},
         {6, 9, 14, 21, 29, 38, 45}},
        {"months", {{Switch::AvoidMonthNumbers, true}}, {}, below13},
        {"days lose one unit", {{Switch::LowerDateNumbers, true}}, {}, upTo31},
    };
    for (const auto& c : cases) {
        GeneratorOptions o = noSources();
        for (auto [box, on] : c.flags) o.setFlag(box, on);
        for (auto [n, v] : c.spins) o.setSpin(n, v);
        // With one entry per number, losing a single entry already means weight 0. That is why the
        // days case lists all of 1 to 31 as removed.
        NumberPool pool = allNumbersOnce();
        applyExclusions(pool, o, refs);
        auto w = pool.weights();
        for (int x = 1; x <= 49; ++x) {
            bool gone = std::find(c.removed.begin(), c.removed.end(), x) != c.removed.end();
            EXPECT_EQ(w[x], gone ? 0 : 1) << c.name << ": " << x;
        }
    }
}

TEST(PoolExclusions, DaysLoseOnlyTheirFirstEntry) {
    NumberPool pool;
    for (int x : {5, 40, 5, 5}) pool.append(x);
    pool.setLast(3);
    GeneratorOptions o = noSources();
    o.setFlag(Switch::LowerDateNumbers, true);
    applyExclusions(pool, o, ReferenceDraws{});
    // One of the three fives goes and two remain; 40 is above 31 and is not touched.
    EXPECT_EQ(pool.weights()[5], 2);
    EXPECT_EQ(pool.weights()[40], 1);
}

// Filling a gap can copy another empty entry into it, and the scan does not go back. After
// compacting, an entry up to last may therefore still be 0, as entry 0 is here.
TEST(PoolCleanUp, OneForwardScanMovesTheLastEntryEvenWhenItIsEmpty) {
    NumberPool pool;
    for (int x : {0, 5, 0, 7, 0}) pool.append(x);
    pool.setLast(4);
    compactPool(pool);
    // i = 0 takes the empty entry 4; i = 2 takes 7; the scan ends with last = 2.
    EXPECT_EQ(pool.last(), 2);
    EXPECT_EQ(pool.entry(0), 0);
    EXPECT_EQ(pool.entry(1), 5);
    EXPECT_EQ(pool.entry(2), 7);
    // The slot a number was moved from is emptied, so 7 isn't left behind twice.
    EXPECT_EQ(pool.entry(3), 0);
}

TEST(PoolCleanUp, EqualFirstTwoEntriesEmptyTheFirst) {
    NumberPool pool;
    for (int x : {9, 9, 4}) pool.append(x);
    pool.setLast(2);
    // This happens with every listed switch off. Entry 0 stays empty instead of taking the 4 from
    // the end, so no compaction follows this step.
    applyExclusions(pool, noSources(), ReferenceDraws{});
    EXPECT_EQ(pool.entry(0), 0);
    EXPECT_EQ(pool.entry(1), 9);
}

TEST(PoolReview, ChangeWithUnchangedWeightsAddsOneEntryPerTickedNumber) {
    NumberPool pool;
    for (int x : {3, 3, 8, 20, 20, 20}) pool.append(x);
    pool.setLast(5);
    NumberChoice choice;
    choice.showPoolWeights(pool.weights(), 6);
    auto before = pool.weights();
    // The weights 2, 1 and 3 become 3, 2 and 4. Those 9 entries follow an empty entry 0, so last
    // is 9.
    rebuildPool(pool, choice.rebuildEntryCounts());
    auto after = pool.weights();
    EXPECT_EQ(pool.entry(0), 0);
    EXPECT_EQ(pool.last(), 9);
    for (int x = 1; x <= 49; ++x) EXPECT_EQ(after[x], before[x] ? before[x] + 1 : 0) << x;
}

// The first count does not fit into 32 bits and is far too large to run through one by one, so
// filling has to end when the pool is full.
TEST(PoolReview, HugeWeightsStopAtTheCapacity) {
    std::array<std::int64_t, 50> counts{};
    counts[1] = 1'000'000'000'000LL;
    counts[2] = 5;
    NumberPool pool;
    rebuildPool(pool, counts);
    EXPECT_TRUE(pool.truncated());
    EXPECT_EQ(pool.last(), 539);
    // Entry 0 stays empty, which leaves 1 to 539 for number 1. Number 2 comes after it and finds
    // no room.
    EXPECT_EQ(pool.weights()[1], 539);
    EXPECT_EQ(pool.weights()[2], 0);
}

}  // namespace
}  // namespace quintor
