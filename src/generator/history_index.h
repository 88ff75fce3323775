#pragma once
// "Has a draw of this set ever had n or more of these numbers?" answered without a pass over the
// draws: for every (n-1)-subset T of every draw, the index keeps the mask of the numbers that
// complete T to n numbers of that draw. A set of numbers reaches n hits in some draw exactly when
// one of its (n-1)-subsets has a completion among its own numbers, so a question costs C(count, n-1)
// look-ups. Sets whose subsets outnumber the draws are answered by counting hits draw by draw.
// A short list of draws (the recent periods, at most 256 draws) is kept instead as one bit per
// draw for each number, and the hits of all draws are counted at once, 64 draws to a word.
// Every way gives the same answer.
//
// Hits are counted as the tip evaluation counts them: how many of the set's numbers are among the
// draw's winning numbers.
#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "draws/day_filter.h"
#include "draws/draw_record.h"
#include "generator/options.h"

namespace quintor {

// C(a, b) for 0 <= a <= 64, 0 <= b <= 6.
std::uint64_t smallBinomial(int a, int b);

inline std::uint64_t numberBit(int n) { return std::uint64_t{1} << n; }

// Number sets as bit masks (bit n = number n); the search and the census must use the same ones.
namespace number_masks {
constexpr std::uint64_t of(std::initializer_list<int> numbers) {
    std::uint64_t m = 0;
    for (int n : numbers) m |= std::uint64_t{1} << n;
    return m;
}
constexpr std::uint64_t parity(int remainder) {
    std::uint64_t m = 0;
    for (int n = 1; n <= 49; ++n)
        if (n % 2 == remainder) m |= std::uint64_t{1} << n;
    return m;
}
}  // namespace number_masks
constexpr std::uint64_t kAllNumbers = ((std::uint64_t{1} << 50) - 1) & ~std::uint64_t{1};  // 1..49
constexpr std::uint64_t kPrimeNumbers = number_masks::of({2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47});
constexpr std::uint64_t kOddNumbers = number_masks::parity(1);
constexpr std::uint64_t kEvenNumbers = number_masks::parity(0);

// Bits set in x. Written out so that it stays a few inline instructions on every x86-64 (the
// library's popcount is a function call unless the build targets a CPU with POPCNT).
inline int countBits(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

// At least n bits set in x (n >= 0); cheaper than counting for the small n of the rules.
inline bool atLeastBits(std::uint64_t x, int n) {
    for (int i = 1; i < n; ++i) x &= x - 1;
    return n <= 0 || x != 0;
}

class HitIndex {
public:
    // `hits` (1..6) is the n of the question; each draw is the mask of its winning numbers 1..49.
    HitIndex(int hits, const std::vector<std::uint64_t>& draws);

    int hits() const { return hits_; }
    int draws() const { return drawCount_; }

    // `sorted` holds `count` different numbers 1..49 in ascending order, `mask` their bits.
    bool anyReaches(const std::uint8_t* sorted, int count, std::uint64_t mask) const;

    // The same question answered by counting each draw's hits; for tests and comparisons.
    bool anyReachesByScan(std::uint64_t mask) const;

    // Completion mask of an (n-1)-subset of 1..49 given as sorted numbers. Safe to call from
    // several threads at once: the first call builds the table of a short list.
    std::uint64_t completions(const std::uint8_t* sorted) const;
    // The completion masks by colex rank of the (n-1)-subset (subsetRank), for callers that look
    // up many: built on the first call like completions().
    const std::uint64_t* completionTable() const;
    // Colex rank of a sorted k-subset of 1..49.
    static std::uint64_t subsetRank(const std::uint8_t* sorted, int k);

    // One more draw; the answers are then those of an index built with it.
    void add(std::uint64_t draw);

    // The draws, in the order given.
    const std::vector<std::uint64_t>& drawMasks() const { return masks_; }

private:

    int hits_;
    int drawCount_ = 0;
    bool slicedReach(const std::uint8_t* sorted, int count) const;
    void addSubsets(std::uint64_t draw) const;
    void buildCompletions() const;
    void sliceDraws();

    mutable std::once_flag completionOnce_;
    mutable std::atomic<bool> completionBuilt_{false};  // checked first: call_once costs a call
    mutable std::vector<std::uint64_t> completion_;   // by colex rank of the (n-1)-subset
    std::vector<std::uint64_t> masks_;                // the draws
    static constexpr int kMaxWords = 4;
    int words_ = 0;                                   // > 0: counted by the draw bits below
    std::vector<std::uint64_t> drawsWith_;            // [number * words_ + w]: draws holding it
};

// Draws holding n or more of the counted numbers, from per-draw three-bit counters (at most six).
inline std::uint64_t reachingDraws(int hits, std::uint64_t c0, std::uint64_t c1, std::uint64_t c2) {
    switch (hits) {
        case 1: return c0 | c1 | c2;
        case 2: return c1 | c2;
        case 3: return c2 | (c1 & c0);
        case 4: return c2;
        case 5: return c2 & (c1 | c0);
        default: return c2 & c1;
    }
}

// The two recent periods in one count. Both end at the reference date, so the draws of the
// shorter are the last draws of the longer: one pass over the longer list's draw bits counts the
// hits in every draw of both, and each period looks at its own draws with its own n.
class RecentPeriodsIndex {
public:
    RecentPeriodsIndex() = default;
    // Usable only when both lists are short and one is the end of the other.
    RecentPeriodsIndex(const HitIndex& first, const HitIndex& second);
    bool usable() const { return words_ > 0; }
    // 1 when a draw of the first list reaches its n, else 2 when one of the second does, else 0.
    // `sorted` as for HitIndex::anyReaches.
    int reaches(const std::uint8_t* sorted, int count) const;

private:
    static constexpr int kMaxWords = 4;
    template <int Words>
    int reachesIn(const std::uint8_t* sorted, int count) const;

    int words_ = 0;
    int hits_[2] = {};
    std::uint64_t member_[2][kMaxWords] = {};  // the draws of each list among the longer one's
    std::vector<std::uint64_t> drawsWith_;     // [number * words_ + w]: draws holding it
};

// The draws a run checks its candidates against, loaded once, with an index per question.
class HistoryChecks {
public:
    // `records` in date order; the statistics window is (start, reference].
    HistoryChecks(const std::vector<DrawRecord>& records, DayNumber reference, DayNumber start);

    DayNumber reference() const { return reference_; }
    DayNumber start() const { return start_; }

    // Secheroderfuenfer: draws of the statistics window that the weekday selection takes.
    const HitIndex& statisticsWindow(int hits, const DrawDayFilter& days);
    // kurzzeitCheck: every draw of the recent period (reference - lookBackDays, reference],
    // whatever its weekday.
    const HitIndex& recentPeriod(int hits, long lookBackDays);
    // Drops every index but these (null entries are ignored), so changing options during a run
    // does not pile up tables.
    void retainOnly(std::initializer_list<const HitIndex*> keep);

    // The checks of a later reference date with the same window start: the indexes of the
    // statistics window take the draws up to the new date, the recent periods are built anew when
    // asked for. False (nothing changed) when the start differs or the date lies earlier.
    bool moveTo(DayNumber reference, DayNumber start);

private:
    struct Entry {
        int kind;  // 0 statistics window, 1 recent period
        int hits;
        long param;
        std::unique_ptr<HitIndex> index;
    };
    const HitIndex& find(int kind, int hits, long param);
    // Indexes [first, end) of the records dated (after, upTo] in whole days; all when not in order.
    std::pair<size_t, size_t> daysRange(double after, double upTo) const;

    std::vector<DrawRecord> records_;
    bool ordered_;           // records_ in date order
    DayNumber reference_;
    DayNumber start_;
    std::vector<Entry> cache_;
};

// Length in days of the recent period of kurzzeitCheck: 7 days per draw when both weekday switches
// are on, otherwise Round(draws / 2 x 7).
long recentPeriodDays(int draws, bool bothWeekdays);

// The indexes of the checks against the history that the options switch on (null when off).
struct HistoryIndexes {
    const HitIndex* recent1 = nullptr;  // the first recent period
    const HitIndex* recent2 = nullptr;  // the second recent period
    const HitIndex* window = nullptr;   // the statistics window
};
HistoryIndexes historyIndexesFor(const GeneratorOptions& options, HistoryChecks& history);

// Weekday-selection key for the cache: 0..3.
inline long dayFilterKey(const DrawDayFilter& d) { return (d.saturday ? 1 : 0) | (d.wednesday ? 2 : 0); }

}  // namespace quintor
