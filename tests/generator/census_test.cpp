/*
 * Tests the census, which counts how many rows of six numbers pass the filters and how many each
 * filter removes on its own. Small pools are checked by walking every row through the real
 * TipSearch, the full pool by closed-form binomial counts, and an archive pool by the search of a
 * prepared GeneratorRun. The option sets are fed both to that reference count and to countRows,
 * CensusTable or takeCensus, and the results must agree. The later tests take finished censuses
 * and check what the user sees: the refusal or question at run start, the summary line, the
 * tooltip and the JSON.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "generator/census.h"
#include "generator/search.h"
#include "generator_fixtures.h"

namespace quintor {
namespace {

using test::draw;

// Binomial coefficient for the expected counts. A k outside 0..n gives 0, so a sum may run over
// terms that have no rows.
constexpr std::uint64_t binom(int n, int k) {
    if (k < 0 || k > n) return 0;
    std::uint64_t r = 1;
    // Multiplying before dividing keeps each division exact, because after step i the value is
    // itself the binomial of n-k+i over i. For binom(5, 2) the steps are 1*4/1 = 4 and 4*5/2 = 10.
    for (int i = 1; i <= k; ++i) r = r * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
    return r;
}

// Builds a pool in the form the census takes, one bit per number. A number listed twice sets the
// same bit and does not count twice.
std::uint64_t maskOf(std::initializer_list<int> numbers) {
    std::uint64_t m = 0;
    for (int n : numbers) m |= numberBit(n);
    return m;
}

// Bits 1 to 49 are set. The shift and subtraction fill bits 0 to 49, and bit 0 is then cleared
// because 0 is not a number of the lottery.
const std::uint64_t kAllNumbers = ((std::uint64_t{1} << 50) - 1) & ~std::uint64_t{1};

// Every filter switched off and the cross-sum bounds wide open.
GeneratorOptions noFilters() {
    GeneratorOptions o;
    // Filters without a switch of their own are skipped here, so the cross sum has to be
    // neutralised through its bounds below.
    for (const FilterDef& f : filterDefs())
        if (f.turnedOnBy) o.setFlag(*f.turnedOnBy, false);
    // The least sum of six different numbers is 1+2+3+4+5+6 = 21 and the greatest is
    // 44+45+46+47+48+49 = 279, so these bounds let every row through.
    o.setSpin(Value::CrossSumMin, 21);
    o.setSpin(Value::CrossSumMax, 279);
    return o;
}

// `all` with only the given filter left on.
GeneratorOptions onlyFilter(const GeneratorOptions& all, Filter filter) {
    // Works on a copy and only switches things off: if the wanted filter is off in `all`, it stays
    // off here too. Its values, such as a minimum or a hit limit, are kept as they were.
    GeneratorOptions o = all;
    for (Filter f : censusFilters())
        if (f != filter && def(f).turnedOnBy) o.setFlag(*def(f).turnedOnBy, false);
    // The cross sum is not removed by the loop above when it has no switch, so it is opened to its
    // full range unless it is the filter being measured.
    if (filter != Filter::CrossSum) {
        o.setSpin(Value::CrossSumMin, 21);
        o.setSpin(Value::CrossSumMax, 279);
    }
    return o;
}

// Every row of the usable numbers, or only those whose sum lies in lo..hi.
void forEachRow(std::uint64_t usable, const std::function<void(const std::vector<int>&)>& visit, int lo = 0,
                int hi = 1000) {
    std::vector<int> nums;
    // Collects the numbers in ascending order. The sum bounds in the recursion depend on that
    // order, since they read the smallest candidates from position i and the largest from the end.
    for (int x = 1; x <= 49; ++x)
        if (usable >> x & 1) nums.push_back(x);
    const int n = static_cast<int>(nums.size());
    // One vector is reused for all visits and overwritten as the walk goes on, so a visitor that
    // wants to keep a row has to copy it.
    std::vector<int> row(6);
    // Picks positions in strictly rising order, so each combination comes up once and has no
    // repeated number. It is a std::function because the lambda has to call itself by name.
    std::function<void(int, int, int)> rec = [&](int depth, int from, int sum) {
        if (depth == 6) {
            // The lower bound still has to be tested here: the pruning below only asks whether the
            // largest remaining numbers could reach it, not whether the chosen ones did.
            if (sum >= lo && sum <= hi) visit(row);
            return;
        }
        const int rest = 6 - depth;
        // Stops early enough to leave a number for each open place. With fewer than six usable
        // numbers the loop never starts at depth 0 and nothing is visited.
        for (int i = from; i <= n - rest; ++i) {
            int least = 0, most = 0;  // sums of the smallest and the largest numbers still possible
            for (int k = 0; k < rest; ++k) least += nums[static_cast<size_t>(i + k)], most += nums[static_cast<size_t>(n - 1 - k)];
            // The smallest possible sum grows with i, so once it exceeds hi all later positions do
            // too and the loop can end.
            if (sum + least > hi) break;
            // The largest possible sum does not depend on i, so if it misses lo, no choice at this
            // depth can help and the whole call returns.
            if (sum + most < lo) return;
            row[static_cast<size_t>(depth)] = nums[static_cast<size_t>(i)];
            rec(depth + 1, i + 1, sum + nums[static_cast<size_t>(i)]);
        }
    };
    rec(0, 0, 0);
}

// The search of a run (no earlier tips) asked about rows one at a time.
struct RowByRow {
    NumberPool pool;
    RandomGenerator random{1};
    HistoryChecks checks;
    // Declared last because members are constructed in declaration order and the search is
    // constructed from the pool, the random generator and the checks above it.
    TipSearch search;

    RowByRow(const std::vector<DrawRecord>& history, DayNumber reference, DayNumber start, const ReferenceDraws& refs)
        : checks(history, reference, start), search(pool, 6, refs, checks, nullptr, random) {}

    bool passes(const GeneratorOptions& o, const std::vector<int>& row) {
        search.setOptions(o);
        search.beginTip();
        return search.check(row) == Filter::None;
    }

    // What the census reports, found by checking every row of `usable` with the real filters.
    CensusCounts count(GeneratorOptions all, std::uint64_t usable) {
        // These three switches are turned off only in this copy of the options. The setup given to
        // countRows keeps them as the variant left them, so equal results also mean that the
        // census does not depend on them.
        for (Switch box : {Switch::LimitOverlap, Switch::RequireOverlap, Switch::LimitNumberOccurrences})
            all.setFlag(box, false);
        CensusCounts c;
        // Sets the options and begins a tip once, then asks about every row. Each call is a
        // complete walk of the pool, so a census costs one walk per active filter on top of the
        // three for the totals; that is why the pools used with it are small.
        auto passing = [&](const GeneratorOptions& o) {
            std::uint64_t n = 0;
            search.setOptions(o);
            search.beginTip();
            forEachRow(usable, [&](const std::vector<int>& row) { n += search.check(row) == Filter::None; });
            return n;
        };
        forEachRow(usable, [&](const std::vector<int>&) { ++c.poolRows; });
        c.passing = passing(all);
        // Same options with only the pair rule taken away. The result can't be lower than
        // `passing`, since dropping a condition never rejects a row.
        GeneratorOptions noPair = all;
        noPair.setFlag(Switch::ForcePair, false);
        c.passingWithoutPairRule = passing(noPair);
        for (Filter f : censusFilters()) {
            const auto& on = def(f).turnedOnBy;
            // A filter with a switch counts as active only when that switch is on. One without a
            // switch is always active, even if its values reject nothing.
            if (on && !all.flag(*on)) continue;
            c.active[index(f)] = true;
            // Each filter is measured alone against the whole pool. A row rejected by two filters
            // is counted under both, so the removals don't add up to poolRows minus passing.
            c.removed[index(f)] = c.poolRows - passing(onlyFilter(all, f));
        }
        return c;
    }
};

// Three reference draws with no number in common, so a hit counted against the wrong draw shows
// up. In the small pool of twenty, the current draw and the one two before have all six numbers,
// while the previous draw has five because 45 is not in it.
ReferenceDraws refsInside() {
    ReferenceDraws r;
    r.current = {{2, 8, 13, 21, 30, 44}, 7, 2};
    r.previous = {{3, 4, 17, 29, 36, 45}, 0, 1};
    r.beforePrevious = {{1, 9, 20, 22, 41, 49}, 11, 0};
    return r;
}

// The order current, previous, before previous is the index order the census expects in
// CensusSetup::references. Only the six main numbers go into the masks.
std::array<std::uint64_t, 3> masksOf(const ReferenceDraws& r) {
    std::array<std::uint64_t, 3> m{};
    const DrawValues* d[3] = {&r.current, &r.previous, &r.beforePrevious};
    for (size_t i = 0; i < 3; ++i)
        for (int v : d[i]->numbers) m[i] |= numberBit(v);
    return m;
}

// A random history plus a few recent draws made of the small pool's numbers, so that even
// five and six hits occur in the recent periods and the window.
std::vector<DrawRecord> historyWithPoolDraws() {
    std::vector<DrawRecord> h = test::syntheticHistory(700);
    DayNumber day = h.back().date;
    // Four of the five draws lie wholly in the small pool, so one of its rows can match them in
    // all six numbers. The fourth shares only 36, 41 and 44 with it and gives three hits at most.
    const std::array<int, 6> rows[] = {{1, 2, 3, 4, 7, 8}, {9, 11, 13, 17, 20, 21}, {2, 3, 22, 28, 29, 30},
                                       {36, 41, 44, 45, 46, 47}, {1, 4, 8, 13, 29, 49}};
    for (const auto& nums : rows) {
        // Steps of 3 and 4 days add up to a week, so starting from one of the two draw weekdays
        // the dates keep alternating between them. They also keep rising, which leaves the last
        // added draw as h.back(), the reference date of the tests.
        day += (weekdayOf(day) == 4) ? 3 : 4;
        DrawRecord r = draw(formatDate(day), nums, 0, 3);
        h.push_back(r);
    }
    return h;
}

// A named change to a set of options. The name goes into the trace so a failure tells which case
// it came from; `set` edits the options in place.
struct Variant {
    const char* name;
    std::function<void(GeneratorOptions&)> set;
};

// The census of a small pool equals the real filters run on each of its rows, for all filters
// together, for each filter alone and without the pair rule.
TEST(Census, SmallPoolEqualsTheFiltersRowByRow) {
    const std::uint64_t pool = maskOf({1, 2, 3, 4, 7, 8, 9, 11, 13, 17, 20, 21, 22, 28, 29, 30, 36, 41, 44, 49});
    std::vector<DrawRecord> h = historyWithPoolDraws();
    // The statistics start at the draw with index 100, so the first hundred draws lie before the
    // start date and the reference is the newest draw.
    const DayNumber reference = h.back().date, start = h[100].date;
    const ReferenceDraws refs = refsInside();

    const Variant variants[] = {
        {"defaults", [](GeneratorOptions&) {}},
        {"strict",
         [](GeneratorOptions& o) {
             for (Switch box : {Switch::ForcePair, Switch::NoRunOfThree, Switch::RequireOdd, Switch::RequirePrimes,
                                Switch::RequireEven, Switch::LimitCurrentDrawHits, Switch::LimitPreviousDrawHits,
                                Switch::LimitBeforePreviousDrawHits, Switch::AvoidFirstRecentHits,
                                Switch::AvoidSecondRecentHits, Switch::AvoidWindowHits})
                 o.setFlag(box, true);
             o.setSpin(Value::CrossSumMin, 60), o.setSpin(Value::CrossSumMax, 150);
             o.setSpin(Value::MinOdd, 3), o.setSpin(Value::MinEven, 2), o.setSpin(Value::MinPrimes, 2);
             o.setSpin(Value::CurrentDrawHits, 1), o.setSpin(Value::PreviousDrawHits, 0),
                 o.setSpin(Value::BeforePreviousDrawHits, 2);
             o.setSpin(Value::FirstRecentHits, 2), o.setSpin(Value::FirstRecentDraws, 128),
                 o.setSpin(Value::SecondRecentHits, 3), o.setSpin(Value::SecondRecentDraws, 4),
                 o.setSpin(Value::WindowHits, 3);
         }},
        {"high hits",
         [](GeneratorOptions& o) {
             for (Switch box : {Switch::RequireOdd, Switch::RequirePrimes, Switch::RequireEven}) o.setFlag(box, true);
             // The pool has 11 odd numbers, 7 of them prime. Before the other filters, rows of six
             // odd numbers with at least five primes number 21*4 + 7 = 91, so this variant tests a
             // combination that few rows meet.
             o.setSpin(Value::MinOdd, 6), o.setSpin(Value::MinPrimes, 5), o.setSpin(Value::MinEven, 0);
             o.setSpin(Value::FirstRecentHits, 6), o.setSpin(Value::FirstRecentDraws, 10),
                 o.setSpin(Value::SecondRecentHits, 5), o.setSpin(Value::SecondRecentDraws, 8),
                 o.setSpin(Value::WindowHits, 6);
             o.setFlag(Switch::SaturdayDraws, false);  // one weekday: shorter recent periods, fewer draws in the window
         }},
        {"nothing rejects",
         [](GeneratorOptions& o) {
             o.setFlag(Switch::NoRunOfThree, false);
             // The three rules are on but ask for a minimum of 0, so they must be reported as
             // active with no removed rows, which is different from being inactive.
             for (Switch box : {Switch::RequireOdd, Switch::RequirePrimes, Switch::RequireEven}) o.setFlag(box, true);
             o.setSpin(Value::MinOdd, 0), o.setSpin(Value::MinPrimes, 0), o.setSpin(Value::MinEven, 0);
             o.setSpin(Value::CurrentDrawHits, 5), o.setSpin(Value::PreviousDrawHits, 5),
                 o.setSpin(Value::BeforePreviousDrawHits, 5);
             o.setSpin(Value::CrossSumMin, 21), o.setSpin(Value::CrossSumMax, 279);
         }},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        GeneratorOptions o;
        v.set(o);

        RowByRow brute(h, reference, start, refs);
        CensusCounts expected = brute.count(o, pool);

        // The census gets its own HistoryChecks rather than the one inside `brute`, so the two
        // counts share no state.
        HistoryChecks checks(h, reference, start);
        CensusSetup setup;
        setup.options = o;
        setup.usable = pool;
        setup.references = masksOf(refs);
        // The history indexes are derived from the options as well as the checks, so this has to
        // follow the assignment of the options and be repeated when the history filters change.
        setup.history = historyIndexesFor(o, checks);
        CensusCounts got = countRows(setup);

        // Checked against 38,760 from the formula instead of the walked count, which also confirms
        // the size of the pool.
        EXPECT_EQ(got.poolRows, binom(20, 6));
        EXPECT_EQ(got.passing, expected.passing);
        EXPECT_EQ(got.passingWithoutPairRule, expected.passingWithoutPairRule);
        for (Filter f : censusFilters()) {
            EXPECT_EQ(got.isActive(f), expected.isActive(f)) << censusFilterKey(f);
            EXPECT_EQ(got.removedBy(f), expected.removedBy(f)) << censusFilterKey(f);
        }
        // Compares the whole result, so splitting the work between threads must change neither the
        // totals nor the count of any single filter.
        EXPECT_EQ(countRows(setup, 2), got) << "two threads count the same";
    }
}

// Every single-row filter on with values that reject some rows of the small pool.
GeneratorOptions strictOptions() {
    GeneratorOptions o;
    for (Switch box : {Switch::ForcePair, Switch::NoRunOfThree, Switch::RequireOdd, Switch::RequirePrimes,
                       Switch::RequireEven, Switch::LimitCurrentDrawHits, Switch::LimitPreviousDrawHits,
                       Switch::LimitBeforePreviousDrawHits, Switch::AvoidFirstRecentHits,
                       Switch::AvoidSecondRecentHits, Switch::AvoidWindowHits})
        o.setFlag(box, true);
    o.setSpin(Value::CrossSumMin, 60), o.setSpin(Value::CrossSumMax, 150);
    o.setSpin(Value::MinOdd, 3), o.setSpin(Value::MinEven, 2), o.setSpin(Value::MinPrimes, 2);
    o.setSpin(Value::CurrentDrawHits, 1), o.setSpin(Value::PreviousDrawHits, 0),
        o.setSpin(Value::BeforePreviousDrawHits, 2);
    o.setSpin(Value::FirstRecentHits, 4), o.setSpin(Value::FirstRecentDraws, 128),
        o.setSpin(Value::SecondRecentHits, 3), o.setSpin(Value::SecondRecentDraws, 4),
        o.setSpin(Value::WindowHits, 4);
    return o;
}

// A table of the rows, built once, counts what the filters count row by row for every change of
// the options that keeps the pool, the reference draws and the history checks: the changes a user
// makes while the census line follows a spin box.
TEST(CensusTable, CountsAfterAChangeEqualTheFiltersRowByRow) {
    const std::uint64_t pool = maskOf({1, 2, 3, 4, 7, 8, 9, 11, 13, 17, 20, 21, 22, 28, 29, 30, 36, 41, 44, 49});
    std::vector<DrawRecord> h = historyWithPoolDraws();
    const DayNumber reference = h.back().date, start = h[100].date;
    const ReferenceDraws refs = refsInside();

    const GeneratorOptions built = strictOptions();
    HistoryChecks checks(h, reference, start);
    CensusSetup setup;
    setup.options = built;
    setup.usable = pool;
    setup.references = masksOf(refs);
    setup.history = historyIndexesFor(built, checks);
    const CensusTable table(setup);
    EXPECT_GT(table.groups(), 0u);
    EXPECT_GT(table.bytes(), 0u);

    // Some changes leave no passing row on purpose. The pool's least sum is 1+2+3+4+7+8 = 25, so
    // an upper bound of 24 keeps nothing, and neither do the bounds 150 and 149. Five odd numbers
    // plus the two even ones already required would need seven places. The removals per filter
    // must still be right in these cases.
    const Variant changes[] = {
        {"as built", [](GeneratorOptions&) {}},
        {"cross sum narrowed", [](GeneratorOptions& o) { o.setSpin(Value::CrossSumMin, 100), o.setSpin(Value::CrossSumMax, 110); }},
        {"cross sum one value at the pool's least sum", [](GeneratorOptions& o) { o.setSpin(Value::CrossSumMin, 21), o.setSpin(Value::CrossSumMax, 24); }},
        {"cross sum wide open", [](GeneratorOptions& o) { o.setSpin(Value::CrossSumMin, 21), o.setSpin(Value::CrossSumMax, 279); }},
        {"cross-sum bounds crossed", [](GeneratorOptions& o) { o.setSpin(Value::CrossSumMin, 150), o.setSpin(Value::CrossSumMax, 149); }},
        {"more odd numbers", [](GeneratorOptions& o) { o.setSpin(Value::MinOdd, 5); }},
        {"odd rule off", [](GeneratorOptions& o) { o.setFlag(Switch::RequireOdd, false); }},
        {"more primes", [](GeneratorOptions& o) { o.setSpin(Value::MinPrimes, 4); }},
        {"more even numbers", [](GeneratorOptions& o) { o.setSpin(Value::MinEven, 3), o.setSpin(Value::MinOdd, 0); }},
        {"pair rule off", [](GeneratorOptions& o) { o.setFlag(Switch::ForcePair, false); }},
        {"runs of three allowed", [](GeneratorOptions& o) { o.setFlag(Switch::NoRunOfThree, false); }},
        {"no number of the current draw", [](GeneratorOptions& o) { o.setSpin(Value::CurrentDrawHits, 0); }},
        {"draw before unlimited", [](GeneratorOptions& o) { o.setFlag(Switch::LimitPreviousDrawHits, false); }},
        {"one of the draw two before", [](GeneratorOptions& o) { o.setSpin(Value::BeforePreviousDrawHits, 1); }},
        {"statistics window off", [](GeneratorOptions& o) { o.setFlag(Switch::AvoidWindowHits, false); }},
        {"recent periods off", [](GeneratorOptions& o) {
             o.setFlag(Switch::AvoidFirstRecentHits, false), o.setFlag(Switch::AvoidSecondRecentHits, false);
         }},
        {"nothing but the cross sum", [](GeneratorOptions& o) { o = onlyFilter(o, Filter::CrossSum); }},
    };
    RowByRow brute(h, reference, start, refs);
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // Every change starts again from the options the table was built with, so the cases are
        // independent of each other and of their order.
        GeneratorOptions o = built;
        c.set(o);
        // Checked before counting because the table can answer only for history checks it was
        // built with. Switching one of them off needs nothing new, so the changes above all
        // qualify.
        ASSERT_TRUE(table.hasHistoryChecks(o));
        const CensusCounts expected = brute.count(o, pool);
        // Makes sure at least one row is rejected, otherwise the comparison below could hold for a
        // table that ignores the filters.
        EXPECT_GT(expected.poolRows, expected.passing);
        EXPECT_EQ(table.count(o), expected);
    }

    // Checks the table was built without would need a new table.
    GeneratorOptions fewer = built;
    fewer.setFlag(Switch::AvoidWindowHits, false);
    setup.options = fewer;
    // Options and history indexes are replaced together so that the new table really lacks the
    // window check. Asking it about `built`, which has that check on, must then be refused.
    setup.history = historyIndexesFor(fewer, checks);
    EXPECT_FALSE(CensusTable(setup).hasHistoryChecks(built));
}

// Through a kept table, each census of a window equals the census counted afresh, also after the
// changes that need a new table (history checks, reference date, draws, pool).
TEST(CensusTable, KeptTableGivesTheFreshCensus) {
    std::vector<DrawRecord> h = historyWithPoolDraws();
    // Shared ownership lets each request copy carry the same cache, so the table outlives the
    // single requests and is found again by the next one.
    auto cache = std::make_shared<CensusCache>();
    EXPECT_EQ(cache->bytes(), 0u);
    struct Step {
        const char* name;
        std::function<void(CensusRequest&)> set;
    };
    const Step steps[] = {
        {"defaults", [](CensusRequest&) {}},
        {"cross sum lower", [](CensusRequest& r) { r.options.setSpin(Value::CrossSumMin, 124); }},
        {"cross sum lower again", [](CensusRequest& r) { r.options.setSpin(Value::CrossSumMin, 123); }},
        {"odd numbers", [](CensusRequest& r) { r.options.setFlag(Switch::RequireOdd, true), r.options.setSpin(Value::MinOdd, 4); }},
        {"window hits", [](CensusRequest& r) { r.options.setSpin(Value::WindowHits, 4); }},
        {"recent period on", [](CensusRequest& r) { r.options.setFlag(Switch::AvoidSecondRecentHits, true); }},
        {"recent period longer", [](CensusRequest& r) { r.options.setSpin(Value::SecondRecentDraws, 30); }},
        {"earlier reference date", [](CensusRequest& r) { r.referenceDate = r.history.records[650].date; }},
        {"a draw less", [](CensusRequest& r) { r.history.records.pop_back(); }},
        // With one number of the current draw allowed, its numbers come back into the pool.
        {"pool grown", [](CensusRequest& r) { r.options.setSpin(Value::CurrentDrawHits, 1); }},
    };
    CensusRequest r;
    r.options.setFlag(Switch::AvoidMonthNumbers, true);  // a smaller pool: fewer rows to walk
    r.history.records = h;
    r.referenceDate = h.back().date;
    r.statisticsStart = h[100].date;
    std::uint64_t firstPool = 0, lastPool = 0;
    // Unlike the changes of the table test, these steps build on each other: `r` keeps every
    // earlier edit. Their order therefore matters, and the last step must follow the others for
    // the final pool comparison.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.set(r);
        // Only the copy gets the cache. `r` itself stays without one, so the census taken from it
        // is counted independently and serves as the expected value.
        CensusRequest kept = r;
        kept.cache = cache;
        const Census fresh = takeCensus(r);
        if (firstPool == 0) firstPool = fresh.counts.poolRows;
        lastPool = fresh.counts.poolRows;
        // The first census of a key walks the rows or counts from the table of the step before,
        // the second builds the table if there was none, the third counts from it.
        for (int i = 0; i < 3; ++i) {
            Census fromCache = takeCensus(kept);
            ASSERT_EQ(fromCache.status, CensusStatus::Counted);
            EXPECT_EQ(fromCache.counts, fresh.counts) << i;
            EXPECT_EQ(censusTooltip(fromCache), censusTooltip(fresh)) << i;
        }
        EXPECT_TRUE(cache->hasTable());
        EXPECT_GT(cache->bytes(), 0u);
    }
    // Proves that the last step did enlarge the pool, so the loop covered a change of pool and not
    // just of filter values.
    EXPECT_GT(lastPool, firstPool);
}

// Full pool against counts worked out by combinatorics; each filter alone removes its own rows
// whatever the other filters do.
TEST(Census, WholeLotteryAgainstClosedFormCounts) {
    auto sum = [](int lo, int hi, const std::function<std::uint64_t(int)>& term) {
        std::uint64_t s = 0;
        for (int k = lo; k <= hi; ++k) s += term(k);
        return s;
    };
    CensusSetup setup;
    setup.options = noFilters();
    // A reference, not a copy: everything set through `o`, including the later assignment of a
    // fresh set of options, takes effect in `setup`.
    GeneratorOptions& o = setup.options;
    o.setFlag(Switch::ForcePair, true);  // pair required
    // Four odd and four even numbers can't both fit in six places. That does no harm, since the
    // removals are compared filter by filter and no row is expected to pass them all.
    o.setFlag(Switch::RequireOdd, true), o.setSpin(Value::MinOdd, 4);  // at least 4 odd
    o.setFlag(Switch::RequireEven, true), o.setSpin(Value::MinEven, 4);  // at least 4 even
    o.setFlag(Switch::RequirePrimes, true), o.setSpin(Value::MinPrimes, 2);  // at least 2 primes
    o.setFlag(Switch::LimitCurrentDrawHits, true),
        o.setSpin(Value::CurrentDrawHits, 0);  // no number of the current draw
    o.setFlag(Switch::LimitPreviousDrawHits, true),
        o.setSpin(Value::PreviousDrawHits, 1);  // at most one of the draw before
    o.setFlag(Switch::LimitBeforePreviousDrawHits, true),
        o.setSpin(Value::BeforePreviousDrawHits, 2);  // at most two of the one before that
    o.setSpin(Value::CrossSumMin, 21), o.setSpin(Value::CrossSumMax, 21);  // only 1..6 has the cross sum 21
    setup.usable = kAllNumbers;
    setup.references = masksOf(refsInside());

    struct Case {
        Filter filter;
        std::uint64_t removed;
    };
    // The numbers 1 to 49 hold 25 odd, 24 even and 15 prime ones, and 43 lie outside any one draw.
    // A row without neighbours maps to six of 44 by taking 0, 1, 2, 3, 4, 5 off its sorted
    // numbers, as 1,3,5,7,9,11 becomes 1 to 6. For at least two primes, the removed rows have
    // none, binom(34, 6), or exactly one, 15 * binom(34, 5).
    const Case cases[] = {
        {Filter::Pair, binom(44, 6)},  // rows without two consecutive numbers: choose 6 of 44 and spread them
        {Filter::Odd, sum(0, 3, [](int k) { return binom(25, k) * binom(24, 6 - k); })},
        {Filter::Even, sum(0, 3, [](int k) { return binom(24, k) * binom(25, 6 - k); })},
        {Filter::Primes, binom(34, 6) + 15 * binom(34, 5)},
        {Filter::CurrentDrawHits, kAllRows - binom(43, 6)},
        {Filter::PreviousDrawHits, kAllRows - binom(43, 6) - 6 * binom(43, 5)},
        {Filter::BeforePreviousDrawHits, sum(3, 6, [](int k) { return binom(6, k) * binom(43, 6 - k); })},
        {Filter::CrossSum, kAllRows - 1},
    };
    CensusCounts got = countRows(setup);
    EXPECT_EQ(got.poolRows, kAllRows);
    for (const auto& c : cases) EXPECT_EQ(got.removedBy(c.filter), c.removed) << censusFilterKey(c.filter);
    // 1..6 has its pair but only three odd numbers.
    EXPECT_EQ(got.passing, 0u);

    o = noFilters();
    o.setSpin(Value::CrossSumMin, 279), o.setSpin(Value::CrossSumMax, 21);  // crossed bounds keep nothing
    got = countRows(setup);
    EXPECT_EQ(got.removedBy(Filter::CrossSum), kAllRows);
    EXPECT_EQ(got.passing, 0u);
}

// A narrow cross-sum band over the pool the run builds from the real archive: the census, taken
// the way the options tab takes it, equals the run's own search asked about every row of the band.
TEST(Census, CrossSumBandOfTheArchiveEqualsTheSearchRowByRow) {
    const std::vector<DrawRecord> archive = test::archiveHistory();
    ASSERT_FALSE(archive.empty());
    const Variant variants[] = {
        {"dates avoided, defaults",
         [](GeneratorOptions& o) {
             o.setFlag(Switch::AvoidMonthNumbers, true), o.setSpin(Value::CrossSumMin, 180),
                 o.setSpin(Value::CrossSumMax, 181);
         }},
        {"preferred numbers only, pair rule",
         [](GeneratorOptions& o) {
             // a pool of a dozen numbers: the default cross-sum bounds are narrow enough
             o.setFlag(Switch::OnlyPreferredNumbers, true), o.setFlag(Switch::ForcePair, true),
                 o.setFlag(Switch::RequireOdd, true), o.setSpin(Value::MinOdd, 3);
         }},
        {"Wednesdays only",
         [](GeneratorOptions& o) {
             o.setFlag(Switch::SaturdayDraws, false), o.setSpin(Value::WindowHits, 4),
                 o.setSpin(Value::CrossSumMin, 150), o.setSpin(Value::CrossSumMax, 150);
         }},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        GeneratorOptions o;
        v.set(o);
        // Fixed dates keep the expected draws the same however far the archive reaches. The same
        // two dates go to the run below as text.
        const DayNumber reference = *parseDate("06.04.2024"), start = *parseDate("01.01.2010");

        CensusRequest request;
        request.options = o;
        request.history.records = archive;
        request.referenceDate = reference;
        request.statisticsStart = start;
        Census census = takeCensus(request);
        ASSERT_EQ(census.status, CensusStatus::Counted);

        // The run's own preparation and search.
        test::FakeHost host;
        host.opts = o;
        GeneratorRun run(host, test::inputFor(archive, "06.04.2024", "01.01.2010"));
        // Has to succeed before the pool, the reference draws and the resolved dates are read from
        // the run, since they are what the search below is built from.
        ASSERT_TRUE(run.prepare());
        RandomGenerator random(1);
        HistoryChecks checks(archive, run.result().referenceDate, run.result().statisticsStart);
        TipSearch search(run.pool(), 6, run.referenceDraws(), checks, nullptr, random);
        GeneratorOptions all = o;
        for (Switch box : {Switch::LimitOverlap, Switch::RequireOverlap, Switch::LimitNumberOccurrences})
            all.setFlag(box, false);
        search.setOptions(all);
        search.beginTip();

        // A number is usable when its weight is above zero. How large the weight is affects only
        // how it is drawn, not which rows exist, so the mask drops it.
        std::array<int, 50> weights = run.pool().weights();
        std::uint64_t usable = 0;
        for (int x = 1; x <= 49; ++x)
            if (weights[static_cast<size_t>(x)] > 0) usable |= numberBit(x);
        std::uint64_t inBand = 0, passing = 0;
        // Walking just the band gives the full number of passing rows, because a row outside it
        // fails the cross-sum filter anyway. The pruning in forEachRow keeps this affordable for a
        // large pool.
        forEachRow(
            usable,
            [&](const std::vector<int>& row) {
                ++inBand;
                passing += search.check(row) == Filter::None;
            },
            o.spin(Value::CrossSumMin), o.spin(Value::CrossSumMax));
        EXPECT_GT(passing, 0u) << "pool " << std::hex << usable << " in band " << std::dec << inBand;
        EXPECT_EQ(census.counts.passing, passing);
        // The rows of the pool that the walk left out are exactly those the cross sum alone
        // removes.
        EXPECT_EQ(census.counts.removedBy(Filter::CrossSum), census.counts.poolRows - inBand);
        EXPECT_EQ(census.counts.poolRows, binom(std::popcount(usable), 6));
    }
}

TEST(Census, WhatTheRunWouldRefuseIsReportedNotCounted) {
    std::vector<DrawRecord> h = test::syntheticHistory(300);
    struct Case {
        const char* name;
        bool withHistory;
        std::function<void(GeneratorOptions&)> set;
        CensusStatus status;
        const char* messageStart;
    };
    const Case cases[] = {
        {"no draws", false, [](GeneratorOptions&) {}, CensusStatus::NoHistory, "Lesen Sie zuerst"},
        {"preferred numbers only without statistics", true,
         [](GeneratorOptions& o) {
             // Allowing only preferred numbers while every source of preferences is off leaves the
             // pool without enough numbers, which the census must report instead of counting.
             o.setFlag(Switch::OnlyPreferredNumbers, true);
             for (Switch box :
                  {Switch::PreferFrequentPairs, Switch::PreferFrequentNumbers, Switch::PreferFrequentTriples,
                   Switch::PreferFrequentQuadruples, Switch::PreferOverdueNumbers, Switch::RarestPairs,
                   Switch::RarestTriples, Switch::RarestQuadruples, Switch::PreferRareNumbers,
                   Switch::PreferNeighboursOfCurrentDraw})
                 o.setFlag(box, false);
         },
         CensusStatus::TooFewNumbers, "Es stehen zu wenig Zahlen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CensusRequest r;
        c.set(r.options);
        if (c.withHistory) r.history.records = h;
        else r.history.missing = true;
        r.referenceDate = h.back().date;
        r.statisticsStart = h.front().date;
        Census census = takeCensus(r);
        EXPECT_EQ(census.status, c.status);
        // rfind with position 0 can match only at the start, so this tests the beginning of the
        // message and leaves the rest of the wording free.
        EXPECT_EQ(census.message.rfind(c.messageStart, 0), 0u) << census.message;
        EXPECT_EQ(census.counts.passing, 0u);
        // Nothing to hold the run back with: it reports the problem itself.
        RecordingPrompts ask;
        EXPECT_TRUE(confirmRunStart(census, 12, ask));
        EXPECT_TRUE(ask.messages.empty());
    }
}

TEST(Census, PoolExclusionsOfTheRunNarrowTheRows) {
    std::vector<DrawRecord> h = test::syntheticHistory(300);
    CensusRequest r;
    r.options = noFilters();
    // Leaves 49 - 12 = 37 numbers and binom(37, 6) = 2,324,784 rows. As no filter is on, all of
    // them pass.
    r.options.setFlag(Switch::AvoidMonthNumbers, true);  // 1..12 avoided
    r.options.setSpin(Value::TipSize, 9);  // a system size does not change the rows of six counted
    r.options.systemText = "VEW:609";
    r.history.records = h;
    r.referenceDate = h.back().date;
    r.statisticsStart = h.front().date;
    Census census = takeCensus(r);
    ASSERT_EQ(census.status, CensusStatus::Counted);
    EXPECT_EQ(census.counts.poolRows, binom(37, 6));
    EXPECT_EQ(census.counts.passing, binom(37, 6));
    EXPECT_EQ(census.tipSize, 9);
    // The share refers to all 13,983,816 rows, not to the pool: 2,324,784 of them is 16.62 %. The
    // part after the dash appears because the tip size is 9 and the count is still for rows of
    // six.
    EXPECT_EQ(censusLine(census), "Von 13.983.816 Reihen erfüllen 2.324.784 alle Bedingungen (16,62 %) – gezählt für "
                                  "Tipps mit 6 Zahlen");
}

// Makes a finished census without counting anything. The pool is taken as complete, and fields not
// set here, such as the active filters, keep their defaults.
Census countedCensus(std::uint64_t passing, std::uint64_t withoutPair, int tipSize = 6) {
    Census c;
    c.tipSize = tipSize;
    c.counts.passing = passing;
    c.counts.passingWithoutPairRule = withoutPair;
    c.counts.poolRows = kAllRows;
    return c;
}

TEST(Census, RunStartIsRefusedOnlyWhenNoRowCanPass) {
    struct Case {
        const char* name;
        Census census;
        int tips;
        bool answer;
        bool starts;
        const char* text;
    };
    // The prepared answer is often the opposite of the outcome, to show when it matters. With no
    // passing row the run is refused although the user would say yes, and with 12 rows for 12 tips
    // it starts although the user would say no. Only too few rows leave the decision to the
    // answer, and 40 rows without the pair rule turn a refusal into a question.
    const Case cases[] = {
        {"nothing passes", countedCensus(0, 0), 12, true, false, kCensusNothingPasses},
        {"enough rows", countedCensus(5000, 9000), 12, false, true, ""},
        {"exactly enough", countedCensus(12, 12), 12, false, true, ""},
        {"too few, user goes on", countedCensus(3, 3), 12, true, true,
         "Mit den aktuellen Einstellungen erfüllen nur 3 von 13.983.816 Reihen alle Bedingungen, berechnet werden "
         "sollen aber 12 Tipps. Wahrscheinlich können nicht alle Tipps berechnet werden. Trotzdem starten?"},
        {"too few, user stops", countedCensus(1, 1), 2, false, false,
         "Mit den aktuellen Einstellungen erfüllt nur 1 von 13.983.816 Reihen alle Bedingungen, berechnet werden "
         "sollen aber 2 Tipps. Wahrscheinlich können nicht alle Tipps berechnet werden. Trotzdem starten?"},
        // The run drops the pair rule after half the attempts, so rows without a pair still count.
        {"only without the pair rule", countedCensus(0, 40), 12, true, true,
         "Mit den aktuellen Einstellungen erfüllen nur 0 von 13.983.816 Reihen alle Bedingungen (40 ohne die "
         "erzwungene Paarbildung), berechnet werden sollen aber 12 Tipps. Wahrscheinlich können nicht alle Tipps "
         "berechnet werden. Trotzdem starten?"},
        {"no tip to compute", countedCensus(0, 0), 0, true, true, ""},
        {"system tips are not judged", countedCensus(0, 0, 8), 12, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPrompts ask;
        ask.yesAnswer = c.answer;
        EXPECT_EQ(confirmRunStart(c.census, c.tips, ask), c.starts);
        // An empty text means that no message may appear at all. Otherwise exactly one is
        // expected, which also covers the refusal.
        if (*c.text) {
            ASSERT_EQ(ask.messages.size(), 1u);
            EXPECT_EQ(ask.messages[0], c.text);
        } else {
            EXPECT_TRUE(ask.messages.empty());
        }
    }
}

TEST(Census, TooltipListsTheActiveFiltersWithTheirOwnRemovals) {
    Census c = countedCensus(1234567, 2000000);
    c.options = GeneratorOptions();
    // The 100 missing rows stand for numbers excluded from the pool. Tooltip and JSON must show
    // them as a removal of their own, next to those of the filters.
    c.counts.poolRows = kAllRows - 100;
    // The statistics window is active with no removals, so the output has to go by the active flag
    // and still list a filter whose count is 0.
    for (auto [f, n] : {std::pair{Filter::Pair, 7059052}, std::pair{Filter::CrossSum, 9000000},
                        std::pair{Filter::StatisticsWindow, 0}})
        c.counts.active[index(f)] = true, c.counts.removed[index(f)] = static_cast<std::uint64_t>(n);
    c.options.setFlag(Switch::ForcePair, true);
    EXPECT_EQ(censusLine(c), "Von 13.983.816 Reihen erfüllen 1.234.567 alle Bedingungen (8,83 %)");
    const std::string tip = censusTooltip(c);
    EXPECT_NE(tip.find("Zahlenpool (nicht verwendbare Zahlen): 100 Reihen"), std::string::npos) << tip;
    // The leading line break in the searched text requires the entry to begin a line of its own.
    EXPECT_NE(tip.find("\nQuersumme von 125 bis 175: 9.000.000 Reihen"), std::string::npos) << tip;
    EXPECT_NE(tip.find("\nkein 5er aus der Datenbank: 0 Reihen"), std::string::npos) << tip;
    EXPECT_EQ(tip.find("Primzahlen"), std::string::npos) << "inactive filters are not listed";
    // Set only now because the line and the tooltip were checked without it; the JSON is the
    // output that shows the time here.
    c.seconds = 0.25;
    EXPECT_EQ(censusJson(c),
              "{\"rows\": 13983816, \"passing\": 1234567, \"passingWithoutPairRule\": 2000000, \"poolRows\": 13983716, "
              "\"removed\": {\"Zahlenpool\": 100, \"CheckBox8\": 7059052, \"Quersumme\": 9000000, \"CheckBox9\": 0}, "
              "\"seconds\": 0.25}");
}

}  // namespace
}  // namespace quintor
