/*
 * Builds the weighted number pool from which the search picks. Statistics sources and neighbours
 * append at count_, completePool then fixes the range of picks through last_, and applyExclusions
 * empties entries and closes the gaps. That order matters: appending doesn't move last_, and
 * compacting works from last_. Repeated entries are intended, since they are a number's weight.
 */
#include "generator/pool.h"

#include <algorithm>
#include <optional>

#include "base/numbers.h"

namespace quintor {

// count_ stops at the capacity, so a full pool keeps its earlier entries and drops later ones. The
// order of the sources therefore decides which numbers survive an overflow.
bool NumberPool::append(int number) {
    if (count_ >= kCapacity) {
        truncated_ = true;
        return false;
    }
    entries_[static_cast<size_t>(count_++)] = static_cast<std::uint8_t>(number);
    return true;
}

// Writes without moving count_ or last_. Outside the array a number is dropped and marks the pool
// as truncated; a 0 there loses nothing and leaves the mark alone.
void NumberPool::setEntry(int i, int number) {
    if (i < 0 || i >= kCapacity) {
        if (number != 0) truncated_ = true;
        return;
    }
    entries_[static_cast<size_t>(i)] = static_cast<std::uint8_t>(number);
}

void NumberPool::setLast(int last) { last_ = std::clamp(last, 0, kCapacity - 1); }

// truncated_ is kept, so a pool that overflowed once still reports it after rebuildPool.
void NumberPool::clear() {
    entries_.fill(0);
    count_ = 0;
    last_ = 0;
}

std::array<int, 50> NumberPool::weights() const {
    std::array<int, 50> w{};
    for (int i = 0; i <= last_; ++i) {
        int v = entries_[static_cast<size_t>(i)];
        // Entries are bytes and could hold up to 255; the test keeps the index inside the 50
        // counters.
        if (v <= 49) ++w[static_cast<size_t>(v)];
    }
    return w;
}

int NumberPool::distinctNumbers() const {
    auto w = weights();
    return static_cast<int>(std::count_if(w.begin() + 1, w.end(), [](int c) { return c > 0; }));
}

std::string bandStatus(int lower, int upper, int entries, bool singleBlank) {
    return "Min: " + std::to_string(lower) + (singleBlank ? " Max: " : "  Max: ") + std::to_string(upper) + "  " +
           std::to_string(entries);
}

namespace {

int roundBand(double v) { return static_cast<int>(roundHalfEven(v)); }

// One pass over the points 0 .. N - group: a point at position i qualifies when its y lies in the
// band; it adds i + 1 .. i + group, `copies` times each.
void scanPoints(NumberPool& pool, const StatisticSeries& s, int lower, int upper, bool lowerInclusive, int group,
                int copies) {
    int n = static_cast<int>(s.points.size());
    // The point at position i stands for the group starting at number i + 1: with group 2,
    // position 4 adds 5 and 6. Stopping at n - group keeps i + group within n; with fewer points
    // than the group size nothing is added.
    for (int i = 0; i <= n - group; ++i) {
        int y = s.points[static_cast<size_t>(i)].y;
        bool inBand = (lowerInclusive ? y >= lower : y > lower) && y <= upper;
        if (!inBand) continue;
        for (int g = 1; g <= group; ++g)
            for (int c = 0; c < copies; ++c) pool.append(i + g);
    }
}

// Sources 1..6: the most frequent groups (band below the maximum) or the rarest (above zero).
void groupSource(NumberPool& pool, const StatisticSeries& s, bool rarest, int group, bool singleBlank,
                 const StatusSink& status) {
    double max = s.max, min = s.min;
    int lower, upper;
    if (!rarest) {
        // The top 30 % of the range: min 10 and max 40 give a lower edge of 31. scanPoints gets
        // lowerInclusive false, so a group needs at least 32.
        lower = roundBand(max - 0.3 * (max - min));
        upper = roundBand(max);
    } else {
        // With the lower edge excluded, groups that never occurred (y = 0) don't count as rarest.
        lower = 0;
        upper = roundBand(min + 0.3 * (max - min));
    }
    status(bandStatus(lower, upper, pool.count(), singleBlank));
    scanPoints(pool, s, lower, upper, false, group, 1);
}

// Sources 7..9: pass A with the band p of the range, each qualifying number twice; pass B with
// half the band, once more.
void numberSource(NumberPool& pool, const StatisticSeries& s, bool fromTop, int percent, bool passAsingleBlank,
                  const StatusSink& status) {
    double max = s.max, min = s.min;
    double p = percent / 100.0;
    for (int pass = 0; pass < 2; ++pass) {
        // The half band lies inside the full one, so the extremes weigh three entries and the rest
        // two. With min 100, max 140 and 30 % from the top, the bands start at 128 and 134: 136 is
        // added three times, 130 twice.
        double q = pass == 0 ? p : p / 2;
        int lower, upper;
        if (fromTop) {
            lower = roundBand(max - q * (max - min));
            upper = roundBand(max);
        } else {
            lower = roundBand(min);
            upper = roundBand(min + q * (max - min));
        }
        status(bandStatus(lower, upper, pool.count(), pass == 0 && passAsingleBlank));
        scanPoints(pool, s, lower, upper, true, 1, pass == 0 ? 2 : 1);
    }
}

}  // namespace

// Sources run in a fixed order, which sets the position of their entries. A frequent and a rarest
// option of the same statistic share one computed series, so it is computed and announced once
// even when both are on.
void addStatisticsSources(NumberPool& pool, const GeneratorOptions& o, PoolStatistics& stats,
                          const StatusSink& status) {
    struct GroupSource {
        Switch frequent, rarest;
        PoolStatistic which;
        const char* text;
        int group;
    };
    const GroupSource groups[] = {
        {Switch::PreferFrequentPairs, Switch::RarestPairs, PoolStatistic::Pairs, "Berechnung der Paarbildung", 2},
        {Switch::PreferFrequentTriples, Switch::RarestTriples, PoolStatistic::Triples,
         "Berechnung der Dreiergruppenbildung", 3},
        {Switch::PreferFrequentQuadruples, Switch::RarestQuadruples, PoolStatistic::Quadruples,
         "Berechnung der Vierergruppenbildung", 4},
    };
    for (const auto& g : groups) {
        std::optional<StatisticSeries> series;
        if (o.flag(g.frequent)) {
            status(g.text);
            series = stats.compute(g.which);
            groupSource(pool, *series, false, g.group, false, status);
        }
        if (o.flag(g.rarest)) {
            if (!series) {
                status(g.text);
                series = stats.compute(g.which);
            }
            // Only the last of the six band texts is written with a single blank.
            groupSource(pool, *series, true, g.group, g.rarest == Switch::RarestQuadruples, status);
        }
    }

    std::optional<StatisticSeries> frequency;
    if (o.flag(Switch::PreferFrequentNumbers)) {
        status("Berechnung der Zahlenverteilung");
        frequency = stats.compute(PoolStatistic::NumberFrequency);
        numberSource(pool, *frequency, true, o.spin(Value::FrequentPercent), false, status);
    }
    if (o.flag(Switch::PreferRareNumbers)) {
        if (!frequency) {
            status("Berechnung der Zahlenverteilung");
            frequency = stats.compute(PoolStatistic::NumberFrequency);
        }
        numberSource(pool, *frequency, false, o.spin(Value::RarePercent), false, status);
    }
    if (o.flag(Switch::PreferOverdueNumbers)) {
        status("Berechnung der der Ausstehenden Zahlen");
        StatisticSeries overdue = stats.compute(PoolStatistic::OverdueNumbers);
        numberSource(pool, overdue, true, o.spin(Value::OverduePercent), true, status);
    }
}

void addCurrentDrawNeighbours(NumberPool& pool, const DrawValues& current, const StatusSink& status) {
    status("Berechnung der benachbarten Zahlen der letzten Ziehung");
    int values[8];
    for (int i = 0; i < 6; ++i) values[i] = current.numbers[static_cast<size_t>(i)];
    values[6] = current.zusatz;
    values[7] = current.superzahl;
    // The edges have one neighbour: 1 adds 2, 49 adds 48. A Superzahl of 0 adds 1.
    for (int v : values) {
        if (v > 1)
            for (int c = 0; c < 4; ++c) pool.append(v - 1);
        if (v < 49)
            for (int c = 0; c < 4; ++c) pool.append(v + 1);
    }
}

// Needs the finished count. With 12 entries, preferredOnly gives last 12, an empty entry;
// otherwise 1..49 land on indexes 13..61. count_ stays 12 either way.
void completePool(NumberPool& pool, bool preferredOnly) {
    int n = pool.count();
    if (preferredOnly) {
        pool.setLast(n);
        return;
    }
    // Index n stays empty; 1..49 follow as far as the pool has room.
    for (int x = 1; x <= 49; ++x) pool.setEntry(n + x, x);
    pool.setLast(n + 49);
}

namespace {

// The Zusatzzahl counts as a hit, the Superzahl doesn't. Emptied entries stay as gaps until
// compactPool runs.
void emptyEntries(NumberPool& pool, const DrawValues& d) {
    for (int i = 0; i < NumberPool::kCapacity; ++i) {
        int v = pool.entry(i);
        if (v == 0) continue;
        bool hit = v == d.zusatz || std::find(d.numbers.begin(), d.numbers.end(), v) != d.numbers.end();
        if (hit) pool.setEntry(i, 0);
    }
}

}  // namespace

// Order isn't kept, and a gap can remain: for entries 0, 5, 0 with last 2, index 0 takes the 0
// from index 2, leaving 0, 5 with last 1.
void compactPool(NumberPool& pool) {
    int last = pool.last();
    for (int i = 0; i <= last; ++i) {
        if (pool.entry(i) != 0) continue;
        pool.setEntry(i, pool.entry(last));
        pool.setEntry(last, 0);
        --last;
    }
    pool.setLast(std::max(last, 0));
}

void applyExclusions(NumberPool& pool, const GeneratorOptions& o, const ReferenceDraws& refs) {
    // A limit of 0 hits bans the draw's numbers outright, so they leave the pool here; higher
    // limits can't be expressed by removing entries.
    if (o.spin(Value::CurrentDrawHits) == 0 && o.flag(Switch::LimitCurrentDrawHits)) emptyEntries(pool, refs.current);
    if (o.spin(Value::PreviousDrawHits) == 0 && o.flag(Switch::LimitPreviousDrawHits))
        emptyEntries(pool, refs.previous);
    if (o.spin(Value::BeforePreviousDrawHits) == 0 && o.flag(Switch::LimitBeforePreviousDrawHits))
        emptyEntries(pool, refs.beforePrevious);
    if (o.flag(Switch::AvoidMonthNumbers))
        for (int i = 0; i < NumberPool::kCapacity; ++i)
            if (pool.entry(i) < 13) pool.setEntry(i, 0);
    if (o.flag(Switch::LowerDateNumbers)) {
        for (int x = 1; x <= 31; ++x)
            for (int i = 0; i < NumberPool::kCapacity; ++i)
                if (pool.entry(i) == x) {
                    // One entry per number goes, the first found. Weight 3 becomes 2, but a number
                    // with a single entry vanishes from the pool.
                    pool.setEntry(i, 0);
                    break;
                }
    }
    compactPool(pool);
    if (pool.entry(0) != 0 && pool.entry(0) == pool.entry(1)) pool.setEntry(0, 0);
}

void rebuildPool(NumberPool& pool, const std::array<std::int64_t, 50>& counts) {
    pool.clear();
    pool.append(0);  // index 0 stays empty
    // Once the pool is full the break ends just the inner loop; each later number with a count
    // fails on its first append. A count of 3 for 7 alone fills indexes 1..3 and gives last 3.
    for (int x = 1; x <= 49; ++x)
        for (std::int64_t c = 0; c < counts[static_cast<size_t>(x)]; ++c)
            if (!pool.append(x)) break;
    pool.setLast(pool.count() - 1);
}

}  // namespace quintor
