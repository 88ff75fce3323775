/*
 * Counts how many of the six-number rows that the usable numbers allow pass a generator run's
 * filters, and how many rows every active filter would remove by itself. takeCensus prepares a run
 * without a screen, reduces it to a number pool, three reference draws and the history indexes,
 * and then either walks the rows with countRows or asks a CensusTable. Both ways use RowCounter,
 * which fixes five numbers recursively and treats the sixth as a bit mask. A CensusCache keeps the
 * key of the last census and, from the second census with that key on, the table. The remaining
 * functions turn a Census into captions, a status line, a tooltip, JSON and the question asked
 * before a run starts.
 */
#include "generator/census.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "base/json_output.h"
#include "base/numbers.h"
#include "generator/run.h"
#include "generator/search.h"

namespace quintor {

// The figure in the text is the number of ways to choose 6 out of 49. confirmRunStart shows this
// when even the count without the pair rule is zero.
const char* const kCensusNothingPasses =
    "Mit den aktuellen Einstellungen erfüllt keine der 13.983.816 Reihen alle Bedingungen, auch nicht "
    "ohne die erzwungene Paarbildung. Es könnte kein Tipp berechnet werden. Ändern Sie die Einstellungen "
    "unter Optionen.";
const char* const kCensusRunTitle = "Tipps berechnen";

namespace {

inline int bitCount(std::uint64_t m) { return countBits(m); }

// Bits lo..hi (both inclusive); empty when hi < lo.
inline std::uint64_t bitRange(int lo, int hi) {
    // Callers pass differences such as a limit minus a partial sum, so both ends may be negative
    // or far above 63. Clamping keeps the shifts below defined.
    lo = std::max(lo, 0);
    hi = std::min(hi, 63);
    if (hi < lo) return 0;
    // Shifting a 64-bit value by 64 is undefined, so hi == 63 gets its own case. For lo 2 and hi
    // 4, upTo is 0b11111 and clearing the bits below lo leaves 0b11100.
    std::uint64_t upTo = hi == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (hi + 1)) - 1;
    return upTo & ~((std::uint64_t{1} << lo) - 1);
}

// Position masks of every j-subset of m positions, m, j = 0..5.
struct SubsetTable {
    // of[m][j] lists masks over positions, not over numbers: bit i stands for the i-th chosen
    // number. of[4][2], for example, holds six masks.
    std::vector<std::uint8_t> of[6][6];
    SubsetTable() {
        for (int m = 0; m <= 5; ++m)
            for (unsigned sel = 0; sel < (1u << m); ++sel) of[m][std::popcount(sel)].push_back(static_cast<std::uint8_t>(sel));
    }
};
// The table is a function-local static, so it is built once on first use even when several
// counting threads arrive together.
const SubsetTable& subsetTable() {
    static const SubsetTable t;
    return t;
}

// The filters of the hits against the current draw, the one before and the one before that.
constexpr std::array<Filter, 3> kReferenceFilters = {Filter::CurrentDrawHits, Filter::PreviousDrawHits,
                                                     Filter::BeforePreviousDrawHits};

// The filter values as the search reads them for a six-number candidate.
struct Rules {
    // Bit x stands for the number x in this and every other number mask here, so bit 0 stays
    // unused.
    std::uint64_t usable = 0;
    std::array<int, 49> numbers{};
    int count = 0;

    bool pair = false, triple = false;
    int crossLo = 0, crossHi = 0;
    bool odd = false, primes = false, even = false;
    int minOdd = 0, minPrimes = 0, minEven = 0;
    // The three reference arrays share their index with kReferenceFilters: current draw, previous
    // draw, the one before that.
    std::array<bool, 3> refOn{};
    std::array<int, 3> refMax{};
    std::array<std::uint64_t, 3> ref{};
    int histories = 0;
    std::array<const HitIndex*, 3> history{};
    std::array<const std::uint64_t*, 3> completions{};  // each index's table, built before any thread reads it
    std::array<Filter, 3> historyFilter{};

    explicit Rules(const CensusSetup& s) {
        const GeneratorOptions& o = s.options;
        usable = s.usable & kAllNumbers;
        // The lowest set bit is taken and cleared in each step, so numbers comes out ascending.
        // RowCounter relies on that order to form every row once, smallest number first.
        for (std::uint64_t rest = usable; rest; rest &= rest - 1) numbers[static_cast<size_t>(count++)] = std::countr_zero(rest);
        pair = o.flag(Switch::ForcePair);
        triple = o.flag(Switch::NoRunOfThree);
        // For six numbers the cross sum scaled to six numbers is the plain sum.
        crossLo = o.spin(Value::CrossSumMin);
        crossHi = o.spin(Value::CrossSumMax);
        odd = o.flag(Switch::RequireOdd), minOdd = o.spin(Value::MinOdd);
        primes = o.flag(Switch::RequirePrimes), minPrimes = o.spin(Value::MinPrimes);
        even = o.flag(Switch::RequireEven), minEven = o.spin(Value::MinEven);
        refOn = {o.flag(Switch::LimitCurrentDrawHits), o.flag(Switch::LimitPreviousDrawHits),
                 o.flag(Switch::LimitBeforePreviousDrawHits)};
        refMax = {o.spin(Value::CurrentDrawHits), o.spin(Value::PreviousDrawHits),
                  o.spin(Value::BeforePreviousDrawHits)};
        ref = s.references;
        for (auto [hits, filter] :
             {std::pair{s.history.recent1, Filter::FirstRecentPeriod},
              std::pair{s.history.recent2, Filter::SecondRecentPeriod},
              std::pair{s.history.window, Filter::StatisticsWindow}}) {
            // A null index means the check is off. The checks that remain are packed to the front,
            // so a slot number doesn't tell which check it is; historyFilter keeps that.
            if (!hits) continue;
            history[static_cast<size_t>(histories)] = hits;
            completions[static_cast<size_t>(histories)] = hits->completionTable();
            historyFilter[static_cast<size_t>(histories)] = filter;
            ++histories;
        }
    }
};

// Collects the rows for a CensusTable: a count per group key and cross sum while the rows are
// walked, the groups numbered as they first occur.
struct TableBuilder {
    // Key: odd + 7 primes + 49 run + 147 (hits0 + 7 hits1 + 49 hits2) + 50421 history bits.
    static constexpr int kRunStride = 49, kRefStride = 147, kHistoryStride = 147 * 343;
    // Odd and prime counts run from 0 to 6 and take a base-7 digit each, the run class 0 to 2 a
    // base-3 digit, the three hit counts a base-7 digit each. That gives 147 * 343 = 50421 keys
    // for each of the 8 history patterns, 403368 in total.
    static constexpr int kKeys = kHistoryStride * 8;
    static constexpr int kSums = 280;  // cross sums of six numbers: 21..279

    // Maps a key to its dense group number, with -1 for a key not met yet. Just the keys that
    // occur get a block of sums, which keeps counts small although the key range is large.
    std::vector<std::int32_t> groupOf = std::vector<std::int32_t>(kKeys, -1);
    std::vector<std::int32_t> keys;
    std::vector<std::uint32_t> counts;  // kSums per group
    std::array<int, 50> delta{};        // key part of the sixth number x: odd, prime, reference hits
    std::array<int, 3> historyBit{};    // bit of each of the counter's history checks

    void add(int key, int sum) {
        // The reference stays valid through the inserts below because groupOf itself is not
        // resized. Keys and counts must grow together: group g owns the kSums entries from g *
        // kSums on. Neither key nor sum is range-checked.
        std::int32_t& g = groupOf[static_cast<size_t>(key)];
        if (g < 0) {
            g = static_cast<std::int32_t>(keys.size());
            keys.push_back(key);
            counts.resize(counts.size() + kSums, 0);
        }
        ++counts[static_cast<size_t>(g) * kSums + static_cast<size_t>(sum)];
    }
};

// Walks every row of usable numbers with a given smallest number. Level d holds what the first d
// numbers of the row give; the sixth number is taken for all its values at once.
class RowCounter {
public:
    // Keeps a reference to the rules, which must therefore outlive the counter. Level 0 is the
    // empty row, and what is set here is handed down to every deeper level by extend.
    explicit RowCounter(const Rules& r) : r_(r) {
        for (int j = 0; j < r_.histories; ++j) {
            const HitIndex& index = *r_.history[static_cast<size_t>(j)];
            // With one hit wanted, every number of a draw completes the empty subset.
            levels_[0].danger[static_cast<size_t>(j)] = index.hits() == 1 ? index.completions(nullptr) : 0;
        }
    }

    // The argument is an index into the ascending usable numbers, not the number itself. Rows
    // starting at different indexes are disjoint, which is what lets countRows spread them over
    // threads.
    void countFrom(int first) {
        descend<1>(first, first);
    }
    // Rows go to the builder instead of being counted.
    void collectInto(TableBuilder* builder) { builder_ = builder; }

    CensusCounts counts;

private:
    // One entry per depth, overwritten each time the number at that depth changes. danger is
    // meaningful just while reached is false; once a check is reached, extend leaves an old value
    // in danger, so readers must test reached first.
    struct Level {
        std::uint64_t mask = 0;
        int sum = 0, odd = 0, primes = 0;
        std::array<int, 3> refHits{};
        bool pair = false, triple = false;
        // Per history check: some subset of these numbers already reaches the hits in a draw, and
        // the numbers that would complete one of their subsets to the hits.
        std::array<bool, 3> reached{};
        std::array<std::uint64_t, 3> danger{};
    };

    // Places the number at depth D. The depth is a template argument, so the recursion ends at
    // compile time: at D == 5 the sixth number is handled by leaves or collect and no deeper
    // instance is created.
    template <int D>
    void descend(int from, int to) {
        // Done once before the loop because the earlier numbers stay the same for every x tried
        // here. Deeper calls write to chosen_ and subsets_ at their own depth and so don't disturb
        // this one.
        prepareSubsets(D);
        for (int i = from; i <= to; ++i) {
            int x = r_.numbers[static_cast<size_t>(i)];
            chosen_[D - 1] = static_cast<std::uint8_t>(x);
            extend(D, x);
            if constexpr (D == 5) {
                if (builder_) collect(*builder_);
                else leaves();
            } else {
                // Starting at i + 1 keeps the row ascending and free of duplicates. The upper
                // bound lets the fifth number reach index count - 1, where no sixth number is
                // left; leaves and collect return early in that case.
                descend<D + 1>(i + 1, r_.count - 6 + D + 1);
            }
        }
    }

    // The subsets of the numbers before position d that, with the number at d, make up the
    // (hits-1)-subsets the index is asked about; the last slot of each takes that number.
    void prepareSubsets(int d) {
        // With 4 hits wanted at depth 4 there are three earlier numbers and others is 2, so three
        // pairs are stored, each with slot 2 open for the new number. A triple plus one completing
        // number then makes the 4 hits.
        const int earlier = d - 1;
        for (int j = 0; j < r_.histories; ++j) {
            Subsets& s = subsets_[static_cast<size_t>(d)][static_cast<size_t>(j)];
            // Entries are appended through count, so it has to restart at zero for each new set of
            // earlier numbers.
            s.count = 0;
            const int others = r_.history[static_cast<size_t>(j)]->hits() - 2;
            // One wanted hit gives others = -1, a case level 0 has already covered. If more
            // numbers are needed than have been placed, no subset is complete yet. Either way
            // count stays 0 and completionsWith adds nothing.
            if (others < 0 || others > earlier) continue;
            for (std::uint8_t sel : subsetTable().of[earlier][others]) {
                // The positions are read in rising order and the numbers were chosen in rising
                // order, so buf is ascending and the new number, being the largest, belongs in the
                // last slot.
                auto& buf = s.sets[static_cast<size_t>(s.count++)];
                int k = 0;
                for (int i = 0; i < earlier; ++i)
                    if (sel >> i & 1) buf[static_cast<size_t>(k++)] = chosen_[static_cast<size_t>(i)];
            }
            s.last = others;
        }
    }

    void extend(int d, int x) {
        // Derives level d from level d - 1 alone, so trying the next x at this depth needs no undo
        // step.
        const Level& p = levels_[d - 1];
        Level& c = levels_[d];
        const std::uint64_t bit = std::uint64_t{1} << x;
        c.mask = p.mask | bit;
        c.sum = p.sum + x;
        c.odd = p.odd + (x & 1);
        c.primes = p.primes + ((kPrimeNumbers & bit) ? 1 : 0);
        for (size_t i = 0; i < 3; ++i) c.refHits[i] = p.refHits[i] + ((r_.ref[i] & bit) ? 1 : 0);
        // Bits x-1 and x-2 of the earlier numbers.
        const unsigned below = static_cast<unsigned>(((p.mask << 2) >> x) & 3u);
        // The shift puts x-2 at bit 0 and x-1 at bit 1. With x = 7, an earlier 6 gives a pair, 5
        // and 6 give the value 3 and so a triple, and 5 alone gives neither.
        c.pair = p.pair || (below & 2u);
        c.triple = p.triple || below == 3u;
        for (int j = 0; j < r_.histories; ++j) {
            const size_t js = static_cast<size_t>(j);
            // Another number can't take hits away, so a reached check stays reached for every row
            // below this level.
            if (p.reached[js]) {
                c.reached[js] = true;
                continue;
            }
            // If x is in the parent's danger mask, it completes a subset of the earlier numbers to
            // the wanted hits. This must read the parent's mask, before x contributes its own
            // completions.
            c.reached[js] = (p.danger[js] & bit) != 0;
            // Subsets without x are covered by the parent's mask, those with x by completionsWith;
            // together they are all (hits-1)-subsets of the first d numbers.
            if (!c.reached[js]) c.danger[js] = p.danger[js] | completionsWith(d, j, x);
        }
    }

    // The union of the completions of every (hits-1)-subset made of x and earlier numbers.
    std::uint64_t completionsWith(int d, int j, int x) {
        // Needs prepareSubsets(d) to have run for the current earlier numbers. The prepared
        // buffers are reused for every x, with just the last slot rewritten before the table is
        // read at the subset's rank.
        Subsets& s = subsets_[static_cast<size_t>(d)][static_cast<size_t>(j)];
        const std::uint64_t* table = r_.completions[static_cast<size_t>(j)];
        std::uint64_t any = 0;
        for (int i = 0; i < s.count; ++i) {
            auto& buf = s.sets[static_cast<size_t>(i)];
            buf[static_cast<size_t>(s.last)] = static_cast<std::uint8_t>(x);
            any |= table[HitIndex::subsetRank(buf.data(), s.last + 1)];
        }
        return any;
    }

    void leaves() {
        // Every bit in the masks below is one complete row: the five chosen numbers plus that
        // bit's number. A filter's verdict on up to 44 rows is then a few mask operations and a
        // bit count.
        const Level& c = levels_[5];
        const int e = chosen_[4];
        // Keeps the usable numbers above the fifth one, so the sixth number is the largest of its
        // row and no row is met twice.
        const std::uint64_t all = r_.usable & (~std::uint64_t{0} << (e + 1));
        if (!all) return;
        const std::uint64_t next = std::uint64_t{1} << (e + 1);
        std::uint64_t failing = 0;  // every filter but the pair rule
        // A row that breaks several filters is counted under each of them, as removed tells what a
        // filter does by itself. failing merges the masks, so such a row drops out of the passing
        // counts once.
        auto tally = [&](Filter filter, std::uint64_t fails) {
            counts.removed[index(filter)] += static_cast<std::uint64_t>(bitCount(fails));
            failing |= fails;
        };
        // The sixth number can add at most one. With 3 needed, 3 already there fails nothing, 2
        // fails the rows whose sixth number doesn't add one, and 1 fails every row.
        auto atLeast = [&](int have, int need, std::uint64_t adding) -> std::uint64_t {
            if (have >= need) return 0;
            if (have + 1 >= need) return all & ~adding;
            return all;
        };

        counts.poolRows += static_cast<std::uint64_t>(bitCount(all));
        // Kept out of failing so that the rows can be counted with and without the pair rule. If
        // the first five hold no neighbours, e + 1 is the one sixth number that makes a pair.
        std::uint64_t pairFails = 0;
        if (r_.pair && !c.pair) {
            pairFails = all & ~next;
            counts.removed[index(Filter::Pair)] += static_cast<std::uint64_t>(bitCount(pairFails));
        }
        // With no triple among the five, a new one needs e - 1, e and e + 1, so at most the row
        // ending in e + 1 is rejected.
        if (r_.triple) tally(Filter::RunOfThree, c.triple ? all : ((c.mask >> (e - 1) & 1) ? all & next : 0));
        // Moves the limits to the sixth number: with limits 100 to 180 and a partial sum of 90 it
        // must lie in 10 to 90, which bitRange cuts to 10 to 63. Swapped limits give an empty
        // range and reject every row.
        tally(Filter::CrossSum, all & ~bitRange(r_.crossLo - c.sum, r_.crossHi - c.sum));
        if (r_.odd) tally(Filter::Odd, atLeast(c.odd, r_.minOdd, kOddNumbers));
        if (r_.primes) tally(Filter::Primes, atLeast(c.primes, r_.minPrimes, kPrimeNumbers));
        for (size_t i = 0; i < 3; ++i) {
            if (!r_.refOn[i]) continue;
            int hits = c.refHits[i], max = r_.refMax[i];
            // Above the limit every row fails. Exactly at the limit a sixth number from the
            // reference draw is one hit too many. Below it one more hit is still allowed.
            tally(kReferenceFilters[i], hits > max ? all : hits == max ? all & r_.ref[i] : 0);
        }
        // The five numbers that aren't odd are even, so no separate even count is carried through
        // the levels.
        if (r_.even) tally(Filter::Even, atLeast(5 - c.odd, r_.minEven, kEvenNumbers));
        for (int j = 0; j < r_.histories; ++j) {
            const size_t js = static_cast<size_t>(j);
            tally(r_.historyFilter[js], c.reached[js] ? all : all & c.danger[js]);
        }
        counts.passingWithoutPairRule += static_cast<std::uint64_t>(bitCount(all & ~failing));
        counts.passing += static_cast<std::uint64_t>(bitCount(all & ~(failing | pairFails)));
    }

    // Records the features of each row instead of judging it, so the switches and limits in the
    // rules play no part here. Rows are added one by one because the key depends on the sixth
    // number.
    void collect(TableBuilder& b) {
        const Level& c = levels_[5];
        const int e = chosen_[4];
        const std::uint64_t all = r_.usable & (~std::uint64_t{0} << (e + 1));
        if (!all) return;
        // Run class of the row: 0 for no neighbours, 1 for a pair, 2 for three or more in a row.
        // The sixth number can change it just when it is e + 1.
        const int run = c.triple ? 2 : c.pair ? 1 : 0;
        // With e + 1 as the sixth number: a pair at least, three in a row when e - 1 is there too.
        const int runWithNext = std::max(run, (c.mask >> (e - 1) & 1) ? 2 : 1);
        int reached = 0;
        std::uint64_t danger = 0;  // numbers that make some check reject the row
        for (int j = 0; j < r_.histories; ++j) {
            const size_t js = static_cast<size_t>(j);
            if (c.reached[js]) reached |= b.historyBit[js];
            else danger |= c.danger[js];
        }
        // Holds the key digits the five numbers fix; delta adds the sixth number's share. Plain
        // addition works because no digit exceeds 6, so nothing carries into the next one.
        const int base = c.odd + 7 * c.primes +
                         TableBuilder::kRefStride * (c.refHits[0] + 7 * c.refHits[1] + 49 * c.refHits[2]);
        for (std::uint64_t rest = all; rest; rest &= rest - 1) {
            const int x = std::countr_zero(rest);
            int history = reached;
            // Looks at the single checks just for numbers that at least one of them rejects; for
            // the others the history bits of the five numbers stand.
            if (danger >> x & 1)
                for (int j = 0; j < r_.histories; ++j) {
                    const size_t js = static_cast<size_t>(j);
                    if (!c.reached[js] && (c.danger[js] >> x & 1)) history |= b.historyBit[js];
                }
            const int key = base + b.delta[static_cast<size_t>(x)] +
                            TableBuilder::kRunStride * (x == e + 1 ? runWithNext : run) +
                            TableBuilder::kHistoryStride * history;
            b.add(key, c.sum + x);
        }
    }

    // Ten sets are enough, as five positions have at most ten subsets of one size. The buffers
    // keep their contents between calls to completionsWith at the same depth.
    struct Subsets {
        int count = 0;
        int last = 0;  // slot of the new number
        std::array<std::array<std::uint8_t, 6>, 10> sets{};
    };

    const Rules& r_;
    // Null selects counting in leaves; otherwise the rows go to the builder and counts stays
    // untouched. The builder isn't owned and must live as long as the walk.
    TableBuilder* builder_ = nullptr;
    std::array<Level, 6> levels_{};
    std::array<std::array<Subsets, 3>, 6> subsets_{};  // by depth and history check
    std::array<std::uint8_t, 6> chosen_{};
};

// Leaves the active flags alone: countRows sets them in the total, and the parts from the counters
// carry figures alone.
void addCounts(CensusCounts& into, const CensusCounts& from) {
    into.poolRows += from.poolRows;
    into.passing += from.passing;
    into.passingWithoutPairRule += from.passingWithoutPairRule;
    for (size_t i = 0; i < into.removed.size(); ++i) into.removed[i] += from.removed[i];
}

// The run as far as the hand-over to the search, without a screen.
struct QuietHost : RunHost {
    // Answers options() from this copy and drops the tips. The last message is kept so that
    // takeCensus can report why the preparation stopped.
    GeneratorOptions opts;
    std::string lastMessage;
    GeneratorOptions options() override { return opts; }
    void appendTip(const std::string&) override {}
    void message(const std::string& text) override { lastMessage = text; }
};

std::string rowsText(std::uint64_t n) { return formatIntThousands(static_cast<std::int64_t>(n)); }

}  // namespace

// Walks all rows for one set of options, on the calling thread or on up to 16 workers. The result
// doesn't depend on the thread count, as the parts are plain sums over disjoint rows.
CensusCounts countRows(const CensusSetup& setup, int threads) {
    const Rules rules(setup);
    CensusCounts total;
    total.active[index(Filter::Pair)] = rules.pair;
    total.active[index(Filter::RunOfThree)] = rules.triple;
    // The cross sum has no switch of its own, so it counts as active in every census.
    total.active[index(Filter::CrossSum)] = true;
    total.active[index(Filter::Odd)] = rules.odd;
    total.active[index(Filter::Primes)] = rules.primes;
    for (size_t i = 0; i < 3; ++i) total.active[index(kReferenceFilters[i])] = rules.refOn[i];
    total.active[index(Filter::Even)] = rules.even;
    for (int j = 0; j < rules.histories; ++j) total.active[index(rules.historyFilter[static_cast<size_t>(j)])] = true;

    // With 49 usable numbers this gives 44 starting points, the last being the row 44 to 49. With
    // fewer than six numbers the counts stay zero, but the active flags are already set.
    const int firsts = rules.count - 5;  // smallest numbers that still leave room for five more
    if (firsts <= 0) return total;
    threads = std::clamp(threads, 1, 16);
    if (threads == 1) {
        RowCounter counter(rules);
        for (int i = 0; i < firsts; ++i) counter.countFrom(i);
        addCounts(total, counter.counts);
        return total;
    }
    // Small first numbers carry most of the rows; handing them out one by one in order keeps the
    // threads evenly busy.
    std::atomic<int> nextFirst{0};
    // One slot per worker, written once by that worker at its end, so no lock is needed.
    std::vector<CensusCounts> parts(static_cast<size_t>(threads));
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            RowCounter counter(rules);
            // fetch_add returns the old value, so each index goes to exactly one worker. A worker
            // stops at its first index past the end.
            for (int i; (i = nextFirst.fetch_add(1)) < firsts;) counter.countFrom(i);
            parts[static_cast<size_t>(t)] = counter.counts;
        });
    // The parts may be read only after the joins, which also keep rules and the other captured
    // locals alive for the workers.
    for (auto& th : pool) th.join();
    for (const auto& p : parts) addCounts(total, p);
    return total;
}

namespace {

// Gives each history check a fixed bit, whatever slot it got in Rules. The same numbers index
// historyOn_, kHistorySwitches and kHistoryFilters, so their orders must agree.
size_t historyBitOf(Filter f) {
    return f == Filter::FirstRecentPeriod ? 0 : f == Filter::SecondRecentPeriod ? 1 : 2;
}

constexpr std::array<Switch, 3> kHistorySwitches = {Switch::AvoidFirstRecentHits, Switch::AvoidSecondRecentHits,
                                                    Switch::AvoidWindowHits};
constexpr std::array<Filter, 3> kHistoryFilters = {Filter::FirstRecentPeriod, Filter::SecondRecentPeriod,
                                                   Filter::StatisticsWindow};

}  // namespace

// Walks the rows once on the calling thread and folds them into groups with equal features, each
// with running totals by cross sum. The result depends on the pool, the reference draws and the
// history indexes in the setup, so count can later answer for other switches and limits.
CensusTable::CensusTable(const CensusSetup& setup) {
    // Every filter that reads a row alone but the cross sum is switched on with values that keep
    // the feature they read; the builder records the features, not the outcome.
    const Rules rules(setup);
    // No row exists, so groups_ stays empty and count adds up nothing.
    if (rules.count < 6) return;
    TableBuilder b;
    for (int x = 1; x <= 49; ++x) {
        const std::uint64_t bit = numberBit(x);
        int refs = 0;
        // The factors 1, 7 and 49 are the places of the three hit counts in the key. A prime 7
        // found in the first and third reference draws has refs 50 and delta 1 + 7 + 147 * 50 =
        // 7358.
        for (size_t i = 0; i < 3; ++i) refs += ((rules.ref[i] & bit) ? 1 : 0) * (i == 0 ? 1 : i == 1 ? 7 : 49);
        b.delta[static_cast<size_t>(x)] = (x & 1) + 7 * ((kPrimeNumbers & bit) ? 1 : 0) + TableBuilder::kRefStride * refs;
    }
    for (int j = 0; j < rules.histories; ++j) {
        const size_t bit = historyBitOf(rules.historyFilter[static_cast<size_t>(j)]);
        b.historyBit[static_cast<size_t>(j)] = 1 << bit;
        // Remembers which checks the table can answer for; hasHistoryChecks and count both depend
        // on it.
        historyOn_[bit] = true;
    }
    RowCounter counter(rules);
    counter.collectInto(&b);
    for (int i = 0; i < rules.count - 5; ++i) counter.countFrom(i);

    groups_.reserve(b.keys.size());
    for (size_t g = 0; g < b.keys.size(); ++g) {
        const std::uint32_t* sums = &b.counts[g * TableBuilder::kSums];
        // Trims the empty sums at both ends. The two searches need no bounds test because a group
        // is created together with its first row.
        int lo = 0, hi = TableBuilder::kSums - 1;
        while (sums[lo] == 0) ++lo;
        while (sums[hi] == 0) --hi;
        // Takes the key apart in the order it was put together. 213, for example, gives 3 odd
        // numbers, 2 primes, run class 1 and one hit in the first reference draw, as 3 + 14 + 49 +
        // 147 = 213.
        const int key = b.keys[g];
        Group group;
        group.odd = static_cast<std::uint8_t>(key % 7);
        group.primes = static_cast<std::uint8_t>(key / 7 % 7);
        group.run = static_cast<std::uint8_t>(key / TableBuilder::kRunStride % 3);
        const int refs = key / TableBuilder::kRefStride % 343;
        group.refHits = {static_cast<std::uint8_t>(refs % 7), static_cast<std::uint8_t>(refs / 7 % 7),
                         static_cast<std::uint8_t>(refs / 49)};
        group.history = static_cast<std::uint8_t>(key / TableBuilder::kHistoryStride);
        group.lowSum = static_cast<std::uint16_t>(lo);
        group.highSum = static_cast<std::uint16_t>(hi);
        // Must be read before this group's totals are appended, since it is the position where
        // they begin.
        group.offset = static_cast<std::uint32_t>(cumulative_.size());
        std::uint32_t running = 0;
        // Entry s - lowSum holds the group's rows with a cross sum up to s, so the rows in any
        // range are the difference of two entries.
        for (int sum = lo; sum <= hi; ++sum) cumulative_.push_back(running += sums[sum]);
        groups_.push_back(group);
    }
    cumulative_.shrink_to_fit();
}

// Tells whether every history check switched on in the options is in the table. Checks the table
// has but the options leave off do no harm, as count masks them out.
bool CensusTable::hasHistoryChecks(const GeneratorOptions& o) const {
    for (size_t j = 0; j < 3; ++j)
        if (o.flag(kHistorySwitches[j]) && !historyOn_[j]) return false;
    return true;
}

// Gives one verdict per group, since its rows share every feature but the cross sum. The work
// depends on the number of groups, not of rows, and no history index is read.
CensusCounts CensusTable::count(const GeneratorOptions& o) const {
    CensusCounts total;
    const bool pair = o.flag(Switch::ForcePair), triple = o.flag(Switch::NoRunOfThree);
    const bool odd = o.flag(Switch::RequireOdd), primes = o.flag(Switch::RequirePrimes),
               even = o.flag(Switch::RequireEven);
    const int minOdd = o.spin(Value::MinOdd), minPrimes = o.spin(Value::MinPrimes), minEven = o.spin(Value::MinEven);
    const int crossLo = o.spin(Value::CrossSumMin), crossHi = o.spin(Value::CrossSumMax);
    const std::array<bool, 3> refOn = {o.flag(Switch::LimitCurrentDrawHits), o.flag(Switch::LimitPreviousDrawHits),
                                       o.flag(Switch::LimitBeforePreviousDrawHits)};
    const std::array<int, 3> refMax = {o.spin(Value::CurrentDrawHits), o.spin(Value::PreviousDrawHits),
                                       o.spin(Value::BeforePreviousDrawHits)};
    // A check takes part if it is on in the options and present in the table. One that is missing
    // from the table is skipped and shown as inactive, which hasHistoryChecks lets a caller find
    // out beforehand.
    std::uint8_t historyOn = 0;
    for (size_t j = 0; j < 3; ++j)
        if (o.flag(kHistorySwitches[j]) && historyOn_[j]) historyOn |= static_cast<std::uint8_t>(1u << j);

    total.active[index(Filter::Pair)] = pair;
    total.active[index(Filter::RunOfThree)] = triple;
    total.active[index(Filter::CrossSum)] = true;
    total.active[index(Filter::Odd)] = odd;
    total.active[index(Filter::Primes)] = primes;
    for (size_t i = 0; i < 3; ++i) total.active[index(kReferenceFilters[i])] = refOn[i];
    total.active[index(Filter::Even)] = even;
    for (size_t j = 0; j < 3; ++j) total.active[index(kHistoryFilters[j])] = (historyOn >> j & 1) != 0;

    for (const Group& g : groups_) {
        const std::uint32_t* cum = &cumulative_[g.offset];
        // Rows with a cross sum up to s.
        auto upTo = [&](int s) -> std::uint64_t {
            if (s < g.lowSum) return 0;
            return cum[std::min(s, static_cast<int>(g.highSum)) - g.lowSum];
        };
        const std::uint64_t rows = upTo(g.highSum);
        // For a group starting at sum 100 and limits 120 to 140 this is cum[40] - cum[19]. Swapped
        // limits are caught first, because the unsigned difference would wrap around.
        const std::uint64_t inRange = crossHi < crossLo ? 0 : upTo(crossHi) - upTo(crossLo - 1);
        total.poolRows += rows;
        total.removed[index(Filter::CrossSum)] += rows - inRange;
        bool fails = false;
        // Books the whole group, including rows outside the cross sum limits, since each filter is
        // counted by itself. This matches tally in RowCounter.
        auto rejects = [&](bool on, bool rejected, Filter f) {
            if (!on || !rejected) return;
            total.removed[index(f)] += rows;
            fails = true;
        };
        rejects(triple, g.run == 2, Filter::RunOfThree);
        rejects(odd, g.odd < minOdd, Filter::Odd);
        rejects(primes, g.primes < minPrimes, Filter::Primes);
        for (size_t i = 0; i < 3; ++i) rejects(refOn[i], g.refHits[i] > refMax[i], kReferenceFilters[i]);
        rejects(even, 6 - g.odd < minEven, Filter::Even);
        for (size_t j = 0; j < 3; ++j) rejects((historyOn >> j & 1) != 0, (g.history >> j & 1) != 0, kHistoryFilters[j]);
        const bool pairFails = pair && g.run == 0;
        if (pairFails) total.removed[index(Filter::Pair)] += rows;
        // Must come after all filters have booked their rows, or the later ones would show too
        // few.
        if (fails) continue;
        total.passingWithoutPairRule += inRange;
        if (!pairFails) total.passing += inRange;
    }
    return total;
}

std::size_t CensusTable::bytes() const {
    // Uses capacity rather than size, so reserved but unused space is included.
    return sizeof(*this) + groups_.capacity() * sizeof(Group) + cumulative_.capacity() * sizeof(std::uint32_t);
}

std::size_t CensusCache::bytes() const {
    // takeCensus holds this lock while it counts or builds a table, so this call can wait for a
    // whole census.
    std::lock_guard lock(mutex_);
    return (table_ ? table_->bytes() : 0) + key_.capacity() * sizeof(std::uint64_t);
}

bool CensusCache::hasTable() const {
    std::lock_guard lock(mutex_);
    return table_ != nullptr;
}

// takeCensus reads and fills the cache under its lock.
struct CensusCacheAccess {
    // Hands out references to the cache's private members. The key and the table may be used only
    // while the mutex is held.
    static std::mutex& mutex(CensusCache& c) { return c.mutex_; }
    static std::vector<std::uint64_t>& key(CensusCache& c) { return c.key_; }
    static std::unique_ptr<CensusTable>& table(CensusCache& c) { return c.table_; }
};

namespace {

// What a table depends on: the pool, the reference draws, the draws and the parameters of the
// history checks that are on.
std::vector<std::uint64_t> tableKey(const CensusSetup& setup, const GeneratorOptions& o,
                                    const std::vector<DrawRecord>& records, DayNumber reference, DayNumber start) {
    // setup.usable and the references must be filled in before this is called; the history indexes
    // aren't needed.
    std::vector<std::uint64_t> k = {setup.usable, setup.references[0], setup.references[1], setup.references[2]};
    // Stores a floating-point value by its bits, so keys compare exactly and without rounding.
    auto number = [&](double d) { k.push_back(std::bit_cast<std::uint64_t>(d)); };
    number(reference);
    number(start);
    // The switches and limits that CensusTable::count reads from the options stay out of the key,
    // apart from the three history switches. Adding them would throw away a table that could still
    // answer.
    for (Switch s : {Switch::AvoidFirstRecentHits, Switch::AvoidSecondRecentHits, Switch::AvoidWindowHits,
                     Switch::SaturdayDraws, Switch::WednesdayDraws})
        k.push_back(o.flag(s));
    for (Value v : {Value::FirstRecentHits, Value::FirstRecentDraws, Value::SecondRecentHits, Value::SecondRecentDraws,
                    Value::WindowHits})
        k.push_back(static_cast<std::uint64_t>(o.spin(v)));
    // The draws themselves: a changed or added draw changes the history checks.
    std::uint64_t h = 1469598103934665603ULL;
    // Every step builds on the previous hash, so the order of the draws counts as well as their
    // contents.
    for (const DrawRecord& r : records) {
        h = (h ^ std::bit_cast<std::uint64_t>(r.date)) * 1099511628211ULL;
        for (auto v : r.numbers) h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ULL;
    }
    k.push_back(records.size());
    k.push_back(h);
    return k;
}

}  // namespace

// Takes the request by value because its history is moved into the run. Returns without counts
// when there is no history or too few numbers; other endings of the preparation go on to the
// count.
Census takeCensus(CensusRequest request) {
    const auto started = std::chrono::steady_clock::now();
    Census census;
    // Saved before the size is forced to 6 below, so the texts can say that the count is for
    // six-number tips although another size was asked for.
    census.tipSize = request.options.tipSize();

    // A run of six-number tips as the run button would start it, without the review dialog.
    GeneratorOptions o = request.options;
    o.setSpin(Value::TipSize, 6);
    o.systemText = "Normal";
    o.setFlag(Switch::ReviewNumberPool, false);
    o.setFlag(Switch::ClearBeforeRun, true);
    census.options = o;

    QuietHost host;
    host.opts = o;
    // Copied before the history is moved away two lines further down; the key and the history
    // checks still need the records.
    std::vector<DrawRecord> records = request.history.records;
    RunInput in;
    in.history = std::move(request.history);
    in.referenceDate = request.referenceDate;
    in.statisticsStart = request.statisticsStart;
    RandomGenerator unused(0);  // the preparation draws nothing; the program's generator stays untouched
    in.random = &unused;
    GeneratorRun run(host, std::move(in));
    if (!run.prepare()) {
        switch (run.result().end) {
            case RunEnd::NoHistory:
                census.status = CensusStatus::NoHistory;
                census.message = host.lastMessage;
                return census;
            case RunEnd::TooFewNumbers:
                census.status = CensusStatus::TooFewNumbers;
                census.message = host.lastMessage;
                return census;
            default:
                break;  // a pool too narrow for a row: counted, and nothing passes
        }
    }
    const RunResult& prepared = run.result();

    CensusSetup setup;
    setup.options = o;
    std::array<int, 50> weights = run.pool().weights();
    // A weight above zero makes a number usable. How large it is doesn't matter here, since rows
    // are counted and not drawn.
    for (int x = 1; x <= 49; ++x)
        if (weights[static_cast<size_t>(x)] > 0) setup.usable |= numberBit(x);
    const ReferenceDraws& refs = run.referenceDraws();
    const DrawValues* draws[3] = {&refs.current, &refs.previous, &refs.beforePrevious};
    for (size_t i = 0; i < 3; ++i)
        for (int v : draws[i]->numbers)
            if (v >= 1 && v <= 49) setup.references[i] |= numberBit(v);

    if (request.cache) {
        // The counts of a kept table; the history indexes are only built for a new table.
        CensusCache& cache = *request.cache;
        std::vector<std::uint64_t> key = tableKey(setup, o, records, prepared.referenceDate, prepared.statisticsStart);
        // Held until the count is done, so two censuses sharing a cache run one after the other
        // and the second can profit from the first.
        std::lock_guard lock(CensusCacheAccess::mutex(cache));
        std::unique_ptr<CensusTable>& table = CensusCacheAccess::table(cache);
        if (CensusCacheAccess::key(cache) != key) {
            // A new pool, reference draw or history check: counted row by row, as most windows
            // take only this one census (at start, after an update). The table costs twice a count
            // and some megabytes; it is built when a census with the same key follows.
            table.reset();
            // Stored while the table is empty: the next census with this key goes to the other
            // branch and builds the table, and those after it just read it.
            CensusCacheAccess::key(cache) = std::move(key);
            // setup.history holds plain pointers, so the indexes must stay alive until countRows
            // returns; history remains in scope for that long.
            HistoryChecks history(records, prepared.referenceDate, prepared.statisticsStart);
            setup.history = historyIndexesFor(o, history);
            census.counts = countRows(setup, request.threads);
        } else {
            // The indexes are needed for the construction alone. Afterwards count works from the
            // groups, so history may go out of scope before it is called.
            if (!table) {
                HistoryChecks history(records, prepared.referenceDate, prepared.statisticsStart);
                setup.history = historyIndexesFor(o, history);
                table = std::make_unique<CensusTable>(setup);
            }
            census.counts = table->count(o);
        }
    } else {
        // The history indexes the search builds for these options.
        HistoryChecks history(records, prepared.referenceDate, prepared.statisticsStart);
        setup.history = historyIndexesFor(o, history);
        census.counts = countRows(setup, request.threads);
    }
    census.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return census;
}

// Lists the filters that can be judged on a single row, in the order of filterDefs. The list is
// built once, and callers may keep the reference.
const std::vector<Filter>& censusFilters() {
    static const std::vector<Filter> filters = [] {
        std::vector<Filter> f;
        for (const FilterDef& d : filterDefs())
            if (d.oneRow) f.push_back(d.id);
        return f;
    }();
    return filters;
}

std::string censusFilterCaption(Filter filter, const GeneratorOptions& o) {
    auto n = [&](Value v) { return std::to_string(o.spin(v)); };
    // Switches to the singular for a limit of 1: "maximal 1 Zahl der letzten Ziehung", but
    // "maximal 2 Zahlen der letzten Ziehung".
    auto drawHits = [&](Value v, const char* which) {
        return "maximal " + n(v) + (o.spin(v) == 1 ? " Zahl der " : " Zahlen der ") + which + " Ziehung";
    };
    using V = Value;
    switch (filter) {
        case Filter::None: return "Zahlenpool (nicht verwendbare Zahlen)";
        case Filter::Pair: return "eine Paarbildung pro Tipp erzwingen";
        case Filter::RunOfThree: return "keine Dreie, Vierer... Gruppen";
        case Filter::CrossSum: return "Quersumme von " + n(V::CrossSumMin) + " bis " + n(V::CrossSumMax);
        case Filter::Odd: return "mindestens " + n(V::MinOdd) + " ungerade Zahlen";
        case Filter::Primes: return "mindestens " + n(V::MinPrimes) + " Primzahlen";
        case Filter::CurrentDrawHits: return drawHits(V::CurrentDrawHits, "letzten");
        case Filter::PreviousDrawHits: return drawHits(V::PreviousDrawHits, "vorletzten");
        case Filter::BeforePreviousDrawHits: return drawHits(V::BeforePreviousDrawHits, "vorvorletzten");
        case Filter::Even: return "mindestens " + n(V::MinEven) + " gerade Zahlen";
        case Filter::FirstRecentPeriod:
            return "kein " + n(V::FirstRecentHits) + "er aus den letzten " + n(V::FirstRecentDraws) + " Ziehungen";
        case Filter::SecondRecentPeriod:
            return "kein " + n(V::SecondRecentHits) + "er aus den letzten " + n(V::SecondRecentDraws) + " Ziehungen";
        case Filter::StatisticsWindow: return "kein " + n(V::WindowHits) + "er aus der Datenbank";
        default: return {};
    }
}

// Names a filter by the object name of the option that turns it on. The number pool and the cross
// sum have no such switch and get fixed names; any other filter without one yields an empty
// string.
std::string censusFilterKey(Filter filter) {
    if (filter == Filter::None) return "Zahlenpool";
    if (filter == Filter::CrossSum) return "Quersumme";
    const auto& on = def(filter).turnedOnBy;
    return on ? def(*on).objectName() : std::string{};
}

std::string censusLine(const Census& census) {
    if (census.status == CensusStatus::NoHistory) return "Reihenzählung nicht möglich: " + census.message;
    const std::uint64_t n = census.counts.passing;
    std::string line = "Von " + rowsText(kAllRows) + " Reihen " + (n == 1 ? "erfüllt " : "erfüllen ") + rowsText(n) +
                       " alle Bedingungen (" + formatFixed(100.0 * static_cast<double>(n) / static_cast<double>(kAllRows), 2) +
                       " %)";
    // passing refers to six-number rows whatever tip size was asked for, so the line says so when
    // the two differ.
    if (census.tipSize != 6) line += " – gezählt für Tipps mit 6 Zahlen";
    return line;
}

std::string censusTooltip(const Census& census) {
    if (census.status != CensusStatus::Counted) return census.message;
    const CensusCounts& c = census.counts;
    // The figures overlap, as a row can break several conditions, so together they may exceed the
    // number of rows.
    std::string t = "Jede Bedingung allein schließt aus:\n";
    t += censusFilterCaption(Filter::None, census.options) + ": " + rowsText(c.removedByPool()) + " Reihen";
    for (Filter f : censusFilters())
        if (c.isActive(f))
            t += "\n" + censusFilterCaption(f, census.options) + ": " + rowsText(c.removedBy(f)) + " Reihen";
    if (c.isActive(Filter::Pair) && c.passingWithoutPairRule != c.passing)
        t += "\nOhne die erzwungene Paarbildung, die der Lauf nach der Hälfte der Berechnungsläufe eines Tipps "
             "abschaltet: " + rowsText(c.passingWithoutPairRule) + " Reihen";
    t += "\nNicht gezählt: die Bedingungen, die die Tipps untereinander vergleichen.";
    if (census.tipSize != 6) t += "\nGezählt wird für Tipps mit 6 Zahlen.";
    return t;
}

std::string censusJson(const Census& census) {
    const CensusCounts& c = census.counts;
    Json j = {{"rows", kAllRows},
              {"passing", c.passing},
              {"passingWithoutPairRule", c.passingWithoutPairRule},
              {"poolRows", c.poolRows},
              {"removed", Json::object()}};
    // For a census that wasn't counted, removed stays an empty object, so a reader finds the same
    // keys in both cases.
    if (census.status == CensusStatus::Counted) {
        Json& removed = j["removed"];
        removed[censusFilterKey(Filter::None)] = c.removedByPool();
        for (Filter f : censusFilters())
            if (c.isActive(f)) removed[censusFilterKey(f)] = c.removedBy(f);
    }
    j["seconds"] = census.seconds;
    if (!census.message.empty()) j["message"] = census.message;
    return jsonSpaced(j);
}

// Returns whether the run may start. A census without a count, a tip size other than 6 or a
// request for no tips lets the run go ahead without a question.
bool confirmRunStart(const Census& census, int tipsToCompute, Prompts& ask) {
    if (census.status != CensusStatus::Counted || census.tipSize != 6 || tipsToCompute <= 0) return true;
    const CensusCounts& c = census.counts;
    // Zero rows without the pair rule is the one case that stops the run outright, since switching
    // that rule off wouldn't help either.
    if (c.passingWithoutPairRule == 0) {
        ask.message(kCensusNothingPasses);
        return false;
    }
    const std::uint64_t wanted = static_cast<std::uint64_t>(tipsToCompute);
    // With 10 tips wanted, 10 passing rows start without a question and 9 lead to it. passing can
    // also be 0 here, if just the pair rule rules everything out.
    if (c.passing >= wanted) return true;
    std::string text = "Mit den aktuellen Einstellungen erfüll" + std::string(c.passing == 1 ? "t" : "en") + " nur " +
                       rowsText(c.passing) + " von " + rowsText(kAllRows) + " Reihen alle Bedingungen";
    if (c.passingWithoutPairRule != c.passing)
        text += " (" + rowsText(c.passingWithoutPairRule) + " ohne die erzwungene Paarbildung)";
    text += ", berechnet werden sollen aber " + std::to_string(tipsToCompute) +
            " Tipps. Wahrscheinlich können nicht alle Tipps berechnet werden. Trotzdem starten?";
    return ask.yesNo(text, kCensusRunTitle);
}

}  // namespace quintor
