#pragma once
// The number pool of one generator run: up to 540 one-byte entries, each a number 1..49 or empty
// (0). A number's weight is the count of entries holding it; the search picks indexes 0..last with
// equal probability, an empty entry being a miss. Built from the draw statistics, the neighbours
// of the current draw, the numbers 1..49, then thinned by the exclusions.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/random.h"
#include "generator/options.h"
#include "stats/statistic_series.h"

namespace quintor {

// One reference draw: the six numbers in the record's order, the Zusatzzahl, the Superzahl.
struct DrawValues {
    std::array<int, 6> numbers{};
    int zusatz = 0;
    int superzahl = 0;
};

// Row 0 of the run's tip table: the current draw and the two before it.
struct ReferenceDraws {
    DrawValues current;
    DrawValues previous;
    DrawValues beforePrevious;
};

class NumberPool {
public:
    static constexpr int kCapacity = 540;

    // Entries appended so far (the next free index); entries past index 539 are dropped.
    int count() const { return count_; }
    // Index of the last entry the search picks from.
    int last() const { return last_; }
    std::uint8_t entry(int i) const { return (i >= 0 && i < kCapacity) ? entries_[static_cast<size_t>(i)] : 0; }
    // Appends at the first free index; false (and the pool marked as truncated) when it is full.
    bool append(int number);
    void setEntry(int i, int number);
    void setLast(int last);
    void clear();
    // Some entry could not be added because the pool was full.
    bool truncated() const { return truncated_; }
    void markTruncated() { truncated_ = true; }

    // Weight of each number 1..49 over the entries 0..last; [0] counts the empty entries.
    std::array<int, 50> weights() const;
    // How many different numbers the entries 0..last hold.
    int distinctNumbers() const;

    // One pick: entry Next(last + 1).
    std::uint8_t pick(RandomGenerator& random) const { return entries_[random.next(static_cast<std::uint32_t>(last_) + 1u)]; }

private:
    std::array<std::uint8_t, kCapacity> entries_{};
    int count_ = 0;
    int last_ = 0;
    bool truncated_ = false;
};

// The statistics the pool sources read, computed on demand (and shown on the chart by the window).
enum class PoolStatistic { Pairs, Triples, Quadruples, NumberFrequency, OverdueNumbers };

struct PoolStatistics {
    virtual ~PoolStatistics() = default;
    virtual StatisticSeries compute(PoolStatistic which) = 0;
};

using StatusSink = std::function<void(const std::string&)>;

// The nine statistics sources in their order, each only when its option is on. Shows what it
// computes and each band through `status` (the run's message).
void addStatisticsSources(NumberPool& pool, const GeneratorOptions& options, PoolStatistics& stats,
                          const StatusSink& status);

// "benachbarte Zahlen der letzten Ziehung bevorzugen": every value of the current draw (six numbers, Zusatzzahl, Superzahl) adds its lower
// and upper neighbour four times each.
void addCurrentDrawNeighbours(NumberPool& pool, const DrawValues& current, const StatusSink& status);

// "für den Tipp nur bevorzugte Zahlen verwenden!" on: only the preferred numbers (last := count). Off: the numbers 1..49 follow an
// empty entry, so every number has a weight of at least one.
void completePool(NumberPool& pool, bool preferredOnly);

// The exclusions by the three reference draws, the month numbers 1..12 and the date numbers 1..31,
// then the clean-up of empty entries and the rule for the first two entries.
void applyExclusions(NumberPool& pool, const GeneratorOptions& options, const ReferenceDraws& refs);

// Removes empty entries with one forward scan: an empty entry at index i takes the entry at last
// (which may itself be empty), that entry is emptied and last decreases; index i is not looked at
// again.
void compactPool(NumberPool& pool);

// After "&Ändern" in the review: counts[x] entries of each number x, the first at index 1 (index 0
// stays empty); last := the number of entries appended.
void rebuildPool(NumberPool& pool, const std::array<std::int64_t, 50>& counts);

// The run's message while the pool is built.
std::string bandStatus(int lower, int upper, int entries, bool singleBlank);

}  // namespace quintor
