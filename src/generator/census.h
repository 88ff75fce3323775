#pragma once
// The filter census: how many of the 13,983,816 rows of six numbers out of 49 the pool of a run can
// give and pass every filter of the search that looks at one row alone (pair rule, no run of
// three, cross sum, odd numbers, primes, hits against the three reference draws, even numbers, the
// two recent-period checks and the check against the statistics window), with the number of rows
// each of those filters alone removes. The filters that compare a candidate with the earlier tips
// of a run (overlap and occurrences) are left out.
//
// The pool, the reference draws and the history indexes come from the run's own code, so a row
// counts here exactly when the search would accept it as the first tip of a run of six numbers.
//
// Counting walks the rows in lexicographic order with sums, masks and the history look-ups carried
// from one number to the next; the sixth number is handled for all its values at once as a bit set.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/prompts.h"
#include "draws/history_file.h"
#include "generator/history_index.h"
#include "generator/options.h"
#include "generator/pool.h"

namespace quintor {

// C(49, 6).
constexpr std::uint64_t kAllRows = 13983816;

// The filters the census counts: those that look at one row alone, in the order of the search.
const std::vector<Filter>& censusFilters();

// What the filters of one row look at.
struct CensusSetup {
    GeneratorOptions options;                  // switches and values of the filters
    std::uint64_t usable = 0;                  // bits 1..49: numbers the pool can give
    std::array<std::uint64_t, 3> references{}; // six numbers of the current draw, the one before, the one before that
    HistoryIndexes history;                    // the checks against the history that are on
};

struct CensusCounts {
    std::uint64_t poolRows = 0;  // rows made of usable numbers only
    std::uint64_t passing = 0;   // pool rows that pass every active filter
    // Pool rows that pass every active filter but the pair rule: what is left once the
    // run has switched that rule off after half the attempts of a tip.
    std::uint64_t passingWithoutPairRule = 0;
    std::array<std::uint64_t, kFilterCount> removed{};  // by filter: pool rows this filter alone rejects
    std::array<bool, kFilterCount> active{};  // by filter

    std::uint64_t removedBy(Filter f) const { return removed[index(f)]; }
    bool isActive(Filter f) const { return active[index(f)]; }
    std::uint64_t removedByPool() const { return kAllRows - poolRows; }
    bool operator==(const CensusCounts&) const = default;
};

// Counts the rows; `threads` > 1 shares the work between that many threads.
CensusCounts countRows(const CensusSetup& setup, int threads = 1);

// The pool rows grouped by what the single-row filters read of them: odd numbers, primes, the
// longest run of consecutive numbers (none, a pair, three or more), the hits with each reference
// draw and which history checks of the setup reject the row; within a group the rows are counted
// by cross sum, cumulatively. Any options that keep the pool, the reference draws and the history
// checks of the setup (every cross-sum, odd, even, prime, pair, run and reference-hit setting, and
// switching history checks of the setup off) are then counted from the few thousand groups
// instead of the 13,983,816 rows, with the same counts as countRows.
class CensusTable {
public:
    explicit CensusTable(const CensusSetup& setup);

    // The counts for `options`; the history checks they switch on must be among the table's
    // (see hasHistoryChecks), else those checks count as passed.
    CensusCounts count(const GeneratorOptions& options) const;
    // The table holds the history checks the options switch on.
    bool hasHistoryChecks(const GeneratorOptions& options) const;
    std::size_t groups() const { return groups_.size(); }
    // Memory the table holds.
    std::size_t bytes() const;

private:
    struct Group {
        std::uint8_t odd = 0, primes = 0, run = 0, history = 0;  // history: bit j = check j rejects
        std::array<std::uint8_t, 3> refHits{};
        std::uint16_t lowSum = 0, highSum = 0;  // cross sums of its rows: lowSum..highSum
        std::uint32_t offset = 0;               // into cumulative_: rows with cross sum <= lowSum + i
    };
    std::vector<Group> groups_;
    std::vector<std::uint32_t> cumulative_;
    std::array<bool, 3> historyOn_{};  // first recent period, second, statistics window
};

// The grouped rows of a window's censuses, kept between counts: the first census with a new pool,
// new reference draws or new history checks walks the rows; the next one with the same builds the
// table, and every further one is counted from it. Shared by the threads that take censuses; one
// at a time uses it.
class CensusCache {
public:
    // Memory the kept table holds (0 before the first census).
    std::size_t bytes() const;
    bool hasTable() const;

private:
    friend struct CensusCacheAccess;
    mutable std::mutex mutex_;
    std::vector<std::uint64_t> key_;  // what the table was built from
    std::unique_ptr<CensusTable> table_;
};

enum class CensusStatus {
    Counted,
    NoHistory,      // no usable draw-history file: nothing counted
    TooFewNumbers,  // preferred numbers only and fewer pool entries than six: the run would not start
};

struct CensusRequest {
    GeneratorOptions options;     // as the run would read them (tip size and system box are ignored)
    HistoryLoad history;
    DayNumber referenceDate = 0;  // the chosen draw date
    DayNumber statisticsStart = 0;  // start of the statistics window
    int threads = 1;
    // Kept tables of earlier censuses; none: every census walks all rows.
    std::shared_ptr<CensusCache> cache;
};

struct Census {
    CensusStatus status = CensusStatus::Counted;
    std::string message;          // German, when nothing could be counted
    CensusCounts counts;          // all zero unless counted
    GeneratorOptions options;     // the filter values counted with
    int tipSize = 6;              // "Zahlen pro Tipp" of the request; the rows counted have six numbers
    double seconds = 0;           // time of the whole census, pool included
};

// Builds the pool and the reference draws as a run of six-number tips would (without the review
// of the pool) and counts the rows.
Census takeCensus(CensusRequest request);

// Name of a filter for texts ("Quersumme von 125 bis 175") and its key in JSON ("Quersumme",
// the object name of its switch such as "CheckBox18"); Filter::None stands for the pool.
std::string censusFilterCaption(Filter filter, const GeneratorOptions& options);
std::string censusFilterKey(Filter filter);

// "Von 13.983.816 Reihen erfüllen 1.234.567 alle Bedingungen (8,83 %)"
std::string censusLine(const Census& census);
// One line per active filter with the rows it alone removes, the pool first.
std::string censusTooltip(const Census& census);
// {"rows": 13983816, "passing": N, "removed": {...}, "seconds": t}
std::string censusJson(const Census& census);

// Before "Tipps berechnen" starts a run of six-number tips that has `tipsToCompute` tips to find:
// false (after a German message) when no row can pass, even once the run drops the pair rule;
// when fewer rows pass than tips are wanted, the user is warned and decides. Any other case, and
// a census that could not count, lets the run start (it reports its own problems).
bool confirmRunStart(const Census& census, int tipsToCompute, Prompts& ask);

extern const char* const kCensusNothingPasses;
extern const char* const kCensusRunTitle;

}  // namespace quintor
