#pragma once
// The candidate search of a generator run: draws candidates from the pool, measures them against
// the earlier tips of the run's table and filters them by the options, in the order of the enum
// Filter (generator/option_table.h): overlap with the earlier tips (at most, at least), how often a
// number occurs, the pair rule, no run of three, cross sum, odd numbers, primes, hits with the
// current draw, the draw before and the one before that, even numbers, the two recent periods
// and the statistics window. The filters from the hits with the current draw on evaluate the
// candidate as the line "5,12,17,23,34,41:<code>" would be evaluated: all its numbers, or for a
// reduced system the best of the system's rows.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/random.h"
#include "generator/history_index.h"
#include "generator/options.h"
#include "generator/pool.h"

namespace quintor {

struct ReducedSystemSource;

constexpr int kMaxTipSize = 26;

struct Candidate {
    std::uint64_t mask = 0;
    int size = 0;
    std::array<std::uint8_t, kMaxTipSize> sorted{};
    int crossSum = 0;  // scaled to six numbers
    std::vector<int> numbers() const { return {sorted.begin(), sorted.begin() + size}; }
};

// Cross sum scaled to six numbers: Round(sum / size x 6), ties to even; 0 stays 0.
int scaledCrossSum(int sum, int size);
// How many of the 15 primes below 50 the mask holds.
int primeCount(std::uint64_t mask);

// The run's message while the search runs: "3.Tipp:   5 12 17 23 34 41 QS: 140".
std::string candidateStatus(int tip, const Candidate& c);
// The line a candidate is checked as ("5,12,17,23,34,41:Normal").
std::string checkLine(const Candidate& c, const std::string& systemText);
// The line an accepted tip is written as ("05,12,17,23,34,41:Normal").
std::string tipLineFor(const Candidate& c, const std::string& systemText);

// Optional replacement of the recent-period and statistics-window filters by a plain reading of
// the history (benchmarks only).
struct PlainHistoryChecks {
    virtual ~PlainHistoryChecks() = default;
    // The reference date and the statistics window start of the run that is about to search.
    virtual void setWindow(DayNumber reference, DayNumber start) { (void)reference, (void)start; }
    virtual bool kurzzeitCheck(const std::string& line, int hits, int draws) = 0;
    virtual bool secheroderfuenfer(const std::string& line, int hits) = 0;
};

class TipSearch {
public:
    TipSearch(const NumberPool& pool, int size, const ReferenceDraws& refs, HistoryChecks& history,
              const ReducedSystemSource* systems, RandomGenerator& random);

    // Rows of the tip table (existing lines, then accepted tips): the values at positions 1..26.
    void addRow(const std::vector<int>& values);
    int rows() const { return static_cast<int>(rows_.size()); }

    // Reads the option values; called before the first attempt and whenever they may have changed.
    void setOptions(const GeneratorOptions& options);
    const GeneratorOptions& options() const { return options_; }

    // Starts the search for the tip after the current rows.
    void beginTip();
    // One attempt: draw, measure, filter. Filter::None when the candidate passes, else the
    // rejecting filter.
    Filter attempt();
    // Only the draw of an attempt (for benchmarks).
    void drawCandidate();
    // Measures and filters given numbers (different, 1..49, as many as the tip size) as if they
    // had been drawn: Filter::None when they pass, else the rejecting filter.
    Filter check(const std::vector<int>& numbers);

    const Candidate& candidate() const { return cand_; }
    std::uint64_t reachedLastFilter() const { return reachedLast_; }
    void setPlainChecks(PlainHistoryChecks* plain) { plain_ = plain; }

private:
    struct Row {
        std::uint64_t mask = 0;   // numbers at positions 1..size
        bool regular = true;      // no number repeated there
        std::array<std::uint8_t, kMaxTipSize> values{};
    };

    void setCandidate(std::uint64_t mask);
    Filter filter();
    int overlap(const Row& r) const;
    bool refHitsAbove(std::uint64_t draw, int limit);
    bool reachesInHistory(const HitIndex& index);
    void prepareRows();
    void updateOccurrenceMasks();
    void compile();

    const NumberPool& pool_;
    int size_;
    HistoryChecks& history_;
    const ReducedSystemSource* systems_;
    RandomGenerator& random_;
    std::array<std::uint64_t, 3> refs_{};  // current draw, the one before, the one before that
    std::vector<Row> rows_;
    GeneratorOptions options_;
    bool compiled_ = false;

    // The rules that compare numbers with a fixed set (odd, primes, the three reference draws,
    // even), in the order of Filter: a rule rejects when the candidate (for a reduced system the
    // best of its rows, for the primes the first positions) holds at least `count` of `set`
    // (AtMost, RowsAtMost) or fewer (AtLeast, PrimesInFirstPositions).
    struct SetRule {
        enum Kind : std::uint8_t { AtLeast, AtMost, RowsAtMost, PrimesInFirstPositions } kind;
        Filter filter;
        int count;
        std::uint64_t set;
    };
    // The filters the options switch on, read once per change of the options.
    struct Plan {
        bool maxOverlap = false, minOverlap = false;
        int maxOverlapValue = 0, minOverlapValue = 0;
        bool occurrences = false;
        bool pair = false, runOfThree = false;
        int crossSumMin = 0, crossSumMax = 0;
        std::array<SetRule, 6> setRules{};
        int setRuleCount = 0;
    };

    // Derived from the options.
    Plan plan_;
    bool reduced_ = false;
    std::vector<std::uint32_t> systemRows_;  // positions of each row of the reduced system
    int primePositions_ = 0;
    HistoryIndexes indexes_;
    RecentPeriodsIndex recentPeriods_;  // both recent periods at once, when usable
    std::string checkCode_;

    // Occurrence counts of the earlier rows of the current tip.
    std::array<int, 50> base_{};
    bool occurrenceOver_ = false;  // some number already exceeds Value::MaxOccurrences
    std::uint64_t occurrenceFull_ = 0;  // numbers at that limit or above

    // Per candidate.
    Candidate cand_;
    bool rowsReady_ = false;
    std::vector<std::uint64_t> candRowMasks_;

    std::uint64_t reachedLast_ = 0;
    PlainHistoryChecks* plain_ = nullptr;
};

}  // namespace quintor
