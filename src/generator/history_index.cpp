/*
 * Answers whether a set of numbers scores a given number of hits in some stored draw.
 * HistoryChecks selects draws by date and keeps one HitIndex per question; historyIndexesFor asks
 * it for the indexes the options need. A HitIndex counts short lists in parallel from draw bits,
 * and answers longer ones from a completion table or by a scan. RecentPeriodsIndex merges two
 * short lists into one pass. Returned references point into the HistoryChecks cache, so they must
 * be fetched again after moveTo or retainOnly has dropped their entry.
 */
#include "generator/history_index.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/numbers.h"
#include "draws/current_draw.h"

namespace quintor {

namespace {

// Pascal's triangle, computed at compile time. Entries with b > a are 0, which the colex ranks
// rely on: the smallest subset {1, 2} gets C(0,1) + C(1,2) = 0.
struct BinomialTable {
    std::uint64_t c[65][7]{};
    constexpr BinomialTable() {
        for (int a = 0; a <= 64; ++a) {
            c[a][0] = 1;
            for (int b = 1; b <= 6; ++b) c[a][b] = a == 0 ? 0 : c[a - 1][b - 1] + c[a - 1][b];
        }
    }
};

constexpr BinomialTable kBinomials{};

// Adds one number's draw bits to per-draw three-bit counters (a draw holds at most six of a set's
// numbers, so they never overflow).
inline void addToCounters(const std::uint64_t* row, int words, std::uint64_t* c0, std::uint64_t* c1,
                          std::uint64_t* c2) {
    for (int w = 0; w < words; ++w) {
        const std::uint64_t x = row[w];
        // A ripple carry in each bit column: a counter at 3 (c1 and c0 set) that gains one clears
        // both and sets c2, giving 4.
        const std::uint64_t carry0 = c0[w] & x;
        c0[w] ^= x;
        const std::uint64_t carry1 = c1[w] & carry0;
        c1[w] ^= carry0;
        c2[w] |= carry1;
    }
}


// Colex rank of a sorted subset of 1..49: sum of C(v_i - 1, i) over positions i = 1..k.
std::uint64_t rankOf(const std::uint8_t* sorted, int k) {
    // Ranks run without gaps from 0 to C(49, k) - 1, so they index a table directly. For pairs,
    // {1,3} gives C(0,1) + C(2,2) = 1 and {2,3} gives C(1,1) + C(2,2) = 2.
    std::uint64_t r = 0;
    for (int i = 0; i < k; ++i) r += kBinomials.c[sorted[i] - 1][i + 1];
    return r;
}

// Is there an L-subset of v[0 .. end-1] (together with the larger numbers already chosen, whose
// rank part is `rank`) whose completions meet `mask`? Level L picks the largest remaining number.
template <int L>
bool anySubset(const std::uint8_t* v, int end, std::uint64_t rank, const std::uint64_t* table, std::uint64_t mask) {
    // Starting at L - 1 leaves enough smaller numbers for the levels below. Passing i as their end
    // keeps the choice strictly descending, so no subset is tried twice and the sum equals rankOf.
    for (int i = L - 1; i < end; ++i) {
        std::uint64_t r = rank + kBinomials.c[v[i] - 1][L];
        if constexpr (L == 1) {
            if (table[r] & mask) return true;
        } else {
            if (anySubset<L - 1>(v, i, r, table, mask)) return true;
        }
    }
    return false;
}

}  // namespace

std::uint64_t smallBinomial(int a, int b) {
    if (a < 0 || b < 0 || a > 64 || b > 6) return 0;
    return kBinomials.c[a][b];
}

// The clamp keeps the subset size hits_ - 1 within 0..5, which the binomial columns and the
// anySubset levels cover.
HitIndex::HitIndex(int hits, const std::vector<std::uint64_t>& draws) : hits_(std::clamp(hits, 1, 6)) {
    masks_.reserve(draws.size());
    for (std::uint64_t dm : draws) masks_.push_back(dm & kAllNumbers);
    drawCount_ = static_cast<int>(masks_.size());
    // A short list is answered from its draw bits; its subset table (C(49, n-1) words, filled from
    // every draw) is only built when the census asks for completions. The back-test builds the
    // short lists of the recent periods anew for every pass.
    if (masks_.size() <= 64u * kMaxWords) sliceDraws();
    else buildCompletions();
}

// Const because it only fills mutable members: a short list may get its table during a query. The
// call_once lets several threads ask at the same time while one of them builds.
void HitIndex::buildCompletions() const {
    std::call_once(completionOnce_, [this] {
        // One word per possible subset: for 4 hits that is C(49, 3) = 18,424 words.
        completion_.assign(smallBinomial(49, hits_ - 1), 0);
        for (std::uint64_t dm : masks_) addSubsets(dm);
        // Set only after the table is full; the release pairs with the acquire in completionTable,
        // so a thread that sees true also sees the finished words.
        completionBuilt_.store(true, std::memory_order_release);
    });
}

// Turns the list around, from numbers per draw to draws per number. With 70 draws there are two
// words per number, and draw 69 is bit 5 of the second. An empty list still gets one word, so add
// can set bits in place.
void HitIndex::sliceDraws() {
    words_ = std::max(1, static_cast<int>((masks_.size() + 63) / 64));
    drawsWith_.assign(50u * static_cast<size_t>(words_), 0);
    for (size_t i = 0; i < masks_.size(); ++i)
        for (std::uint64_t dm = masks_[i]; dm; dm &= dm - 1)
            drawsWith_[static_cast<size_t>(std::countr_zero(dm) * words_) + i / 64] |= std::uint64_t{1} << (i % 64);
}

void HitIndex::addSubsets(std::uint64_t dm) const {
    const int k = hits_ - 1;
    std::uint8_t numbers[64];
    int count = 0;
    for (std::uint64_t rest = dm; rest; rest &= rest - 1) numbers[count++] = static_cast<std::uint8_t>(std::countr_zero(rest));
    if (count < hits_) return;  // a draw with a repeated number can have fewer than six
    // Every k-subset of the draw, by the bits of `sel`.
    for (std::uint64_t sel = 0; sel < (std::uint64_t{1} << count); ++sel) {
        // For 3 hits and a draw of six numbers, 15 of the 64 selections are pairs, and each pair
        // stores the other four numbers.
        if (std::popcount(sel) != k) continue;
        std::uint8_t sub[6];
        int m = 0;
        std::uint64_t tm = 0;
        for (int i = 0; i < count; ++i)
            if (sel & (std::uint64_t{1} << i)) {
                sub[m++] = numbers[i];
                tm |= numberBit(numbers[i]);
            }
        // Draws sharing a subset are merged by OR. Which draw a bit came from is lost, but each
        // bit still means that one single draw holds the subset and that number. The subset's own
        // numbers are left out, since they would otherwise complete it by themselves.
        completion_[rankOf(sub, k)] |= dm & ~tm;
    }
}

// Keeps whichever structures exist in step with masks_. It changes them without a lock, so no
// other thread may query the index meanwhile.
void HitIndex::add(std::uint64_t draw) {
    draw &= kAllNumbers;
    masks_.push_back(draw);
    ++drawCount_;
    // A table not built yet needs nothing here: a later build reads masks_, which already holds
    // the new draw.
    if (completionBuilt_.load(std::memory_order_relaxed)) addSubsets(draw);
    if (words_ == 0) return;
    const size_t i = masks_.size() - 1;
    if (i / 64 < static_cast<size_t>(words_)) {
        for (std::uint64_t dm = draw; dm; dm &= dm - 1)
            drawsWith_[static_cast<size_t>(std::countr_zero(dm) * words_) + i / 64] |= std::uint64_t{1} << (i % 64);
    } else if (masks_.size() <= 64u * kMaxWords) {
        // The last word is full, for example at the 65th draw, and the row width changes, so all
        // bits must be laid out again.
        sliceDraws();
    } else {
        // Past 256 draws the bit rows are given up and words_ = 0 sends queries to the table. If a
        // census had it built already, the call does nothing, and the draw went in above.
        words_ = 0;
        drawsWith_.clear();
        buildCompletions();
    }
}

bool HitIndex::anyReachesByScan(std::uint64_t mask) const {
    for (std::uint64_t d : masks_)
        if (atLeastBits(d & mask, hits_)) return true;
    return false;
}

bool HitIndex::slicedReach(const std::uint8_t* sorted, int count) const {
    // Per draw a three-bit counter of the set's numbers it holds (at most 6, so no overflow).
    std::uint64_t c0[kMaxWords] = {}, c1[kMaxWords] = {}, c2[kMaxWords] = {};
    for (int i = 0; i < count; ++i)
        addToCounters(&drawsWith_[static_cast<size_t>(sorted[i] * words_)], words_, c0, c1, c2);
    // Unused bits of the last word stay zero in all counters and so never reach hits_, which is at
    // least 1.
    for (int w = 0; w < words_; ++w)
        if (reachingDraws(hits_, c0[w], c1[w], c2[w])) return true;
    return false;
}

bool HitIndex::anyReaches(const std::uint8_t* sorted, int count, std::uint64_t mask) const {
    if (count < hits_ || drawCount_ == 0) return false;
    // Must come before any use of completion_, which a short list may not have built. With words_
    // at 0 the table exists.
    if (words_ > 0) return slicedReach(sorted, count);
    const int k = hits_ - 1;
    // A look-up costs about as much as checking one draw.
    if (smallBinomial(count, k) > masks_.size()) return anyReachesByScan(mask);
    const std::uint64_t* t = completion_.data();
    switch (k) {
        // For 1 hit the only subset is the empty one, and its word is the union of all drawn
        // numbers.
        case 0: return (t[0] & mask) != 0;
        case 1: return anySubset<1>(sorted, count, 0, t, mask);
        case 2: return anySubset<2>(sorted, count, 0, t, mask);
        case 3: return anySubset<3>(sorted, count, 0, t, mask);
        case 4: return anySubset<4>(sorted, count, 0, t, mask);
        default: return anySubset<5>(sorted, count, 0, t, mask);
    }
}

// Expects exactly hits_ - 1 numbers in ascending order; another order gives a different rank.
std::uint64_t HitIndex::completions(const std::uint8_t* sorted) const {
    return completionTable()[rankOf(sorted, hits_ - 1)];
}

const std::uint64_t* HitIndex::completionTable() const {
    if (!completionBuilt_.load(std::memory_order_acquire)) buildCompletions();
    return completion_.data();
}

std::uint64_t HitIndex::subsetRank(const std::uint8_t* sorted, int k) { return rankOf(sorted, k); }

RecentPeriodsIndex::RecentPeriodsIndex(const HitIndex& first, const HitIndex& second) {
    const auto& a = first.drawMasks();
    const auto& b = second.drawMasks();
    const auto& longer = a.size() >= b.size() ? a : b;
    const auto& shorter = a.size() >= b.size() ? b : a;
    // Each early return leaves words_ at 0, so usable() is false and the caller has to ask the two
    // indexes separately.
    if (longer.empty() || longer.size() > 64u * kMaxWords) return;
    if (!std::equal(shorter.begin(), shorter.end(), longer.end() - static_cast<std::ptrdiff_t>(shorter.size())))
        return;
    words_ = static_cast<int>((longer.size() + 63) / 64);
    drawsWith_.assign(50u * static_cast<size_t>(words_), 0);
    for (size_t i = 0; i < longer.size(); ++i)
        for (std::uint64_t dm = longer[i] & kAllNumbers; dm; dm &= dm - 1)
            drawsWith_[static_cast<size_t>(std::countr_zero(dm) * words_) + i / 64] |= std::uint64_t{1} << (i % 64);
    const HitIndex* lists[2] = {&first, &second};
    for (int k = 0; k < 2; ++k) {
        hits_[k] = lists[k]->hits();
        // Marks the tail that belongs to each list: with 10 and 4 draws, the shorter one owns bits
        // 6 to 9. An empty list owns none and never reports a hit.
        for (size_t i = longer.size() - lists[k]->drawMasks().size(); i < longer.size(); ++i)
            member_[k][i / 64] |= std::uint64_t{1} << (i % 64);
    }
}

template <int Words>
int RecentPeriodsIndex::reachesIn(const std::uint8_t* sorted, int count) const {
    std::uint64_t c0[Words] = {}, c1[Words] = {}, c2[Words] = {};
    if (count == 6) {
        // Six numbers, the usual tip: the counters from two full adders and one more stage.
        const std::uint64_t* r[6];
        for (int i = 0; i < 6; ++i) r[i] = &drawsWith_[static_cast<size_t>(sorted[i] * Words)];
        for (int w = 0; w < Words; ++w) {
            const std::uint64_t a = r[0][w], b = r[1][w], c = r[2][w], d = r[3][w], e = r[4][w], f = r[5][w];
            // Each full adder turns three numbers into a sum bit and a carry bit, then the two
            // results are added. With all six present, s1, k1, s2 and k2 are 1, so k = 1 and kk =
            // 0, giving c2 c1 c0 = 110, which is 6.
            const std::uint64_t abc = a ^ b, def = d ^ e;
            const std::uint64_t s1 = abc ^ c, k1 = (a & b) | (abc & c);
            const std::uint64_t s2 = def ^ f, k2 = (d & e) | (def & f);
            const std::uint64_t k = s1 & s2, kk = k1 ^ k2;
            c0[w] = s1 ^ s2;
            c1[w] = kk ^ k;
            c2[w] = (k1 & k2) | (kk & k);
        }
    } else {
        for (int i = 0; i < count; ++i)
            addToCounters(&drawsWith_[static_cast<size_t>(sorted[i] * Words)], Words, c0, c1, c2);
    }
    std::uint64_t second = 0;
    for (int w = 0; w < Words; ++w) {
        // The first list takes precedence, so a hit in the second is only remembered: a later word
        // may still hold a draw that reaches the first list's n.
        if (reachingDraws(hits_[0], c0[w], c1[w], c2[w]) & member_[0][w]) return 1;
        second |= reachingDraws(hits_[1], c0[w], c1[w], c2[w]) & member_[1][w];
    }
    return second ? 2 : 0;
}

int RecentPeriodsIndex::reaches(const std::uint8_t* sorted, int count) const {
    switch (words_) {
        case 1: return reachesIn<1>(sorted, count);
        case 2: return reachesIn<2>(sorted, count);
        case 3: return reachesIn<3>(sorted, count);
        case 4: return reachesIn<4>(sorted, count);
        // Also the answer of an unusable index, where 0 does not mean that no draw reaches; check
        // usable() first.
        default: return 0;
    }
}

// ordered_ is worked out from the copied records_, so records_ must stay declared before it.
HistoryChecks::HistoryChecks(const std::vector<DrawRecord>& records, DayNumber reference, DayNumber start)
    : records_(records), ordered_(inDateOrder(records_)), reference_(std::floor(reference)), start_(std::floor(start)) {}

// The binary search is valid only for sorted records. Unsorted ones yield the full range, which is
// why the callers test each day again.
std::pair<size_t, size_t> HistoryChecks::daysRange(double after, double upTo) const {
    if (!ordered_) return {0, records_.size()};
    auto dayAfter = [](double limit) {
        return [limit](const DrawRecord& r) { return std::floor(r.date) <= limit; };
    };
    auto first = std::partition_point(records_.begin(), records_.end(), dayAfter(after));
    auto end = std::partition_point(first, records_.end(), dayAfter(upTo));
    return {static_cast<size_t>(first - records_.begin()), static_cast<size_t>(end - records_.begin())};
}

bool HistoryChecks::moveTo(DayNumber reference, DayNumber start) {
    const DayNumber newReference = std::floor(reference);
    // Draws can be added to an index but not taken out, so an earlier date or another start cannot
    // be served.
    if (std::floor(start) != start_ || newReference < reference_) return false;
    if (newReference == reference_) return true;
    // Recent periods also lose draws at their old end, so they are dropped, and references to them
    // die here.
    std::erase_if(cache_, [](const Entry& e) { return e.kind != 0; });
    auto [first, end] = daysRange(reference_, newReference);
    for (size_t i = first; i < end; ++i) {
        const DrawRecord& r = records_[i];
        double day = std::floor(r.date);
        if (day <= reference_ || day > newReference || day <= start_) continue;
        for (auto& e : cache_) {
            DrawDayFilter days{(e.param & 1) != 0, (e.param & 2) != 0};
            if (days.takes(day)) e.index->add(r.mask());
        }
    }
    reference_ = newReference;
    return true;
}

// Three draws without both switches give 10.5, which rounds half to even to 10 days; five give
// 17.5 and thus 18.
long recentPeriodDays(int draws, bool bothWeekdays) {
    if (bothWeekdays) return 7L * draws;
    return static_cast<long>(roundHalfEven(draws / 2.0 * 7));
}

const HitIndex& HistoryChecks::statisticsWindow(int hits, const DrawDayFilter& days) {
    return find(0, hits, dayFilterKey(days));
}

const HitIndex& HistoryChecks::recentPeriod(int hits, long lookBackDays) { return find(1, hits, lookBackDays); }

// A null entry matches nothing, as cached pointers are never null. References to dropped indexes
// become invalid.
void HistoryChecks::retainOnly(std::initializer_list<const HitIndex*> keep) {
    std::erase_if(cache_, [&](const Entry& e) {
        return std::find(keep.begin(), keep.end(), e.index.get()) == keep.end();
    });
}

// The param is the weekday key for kind 0 and the length in days for kind 1. It has to be part of
// the match, or different selections would share an index.
const HitIndex& HistoryChecks::find(int kind, int hits, long param) {
    for (const auto& e : cache_)
        if (e.kind == kind && e.hits == hits && e.param == param) return *e.index;
    std::vector<std::uint64_t> draws;
    if (kind == 0) {
        DrawDayFilter days{(param & 1) != 0, (param & 2) != 0};
        StatisticsWindow w{start_, reference_};
        auto [first, end] = daysRange(start_, reference_);
        for (size_t i = first; i < end; ++i) {
            double day = std::floor(records_[i].date);
            if (w.containsOpenStart(day) && days.takes(day)) draws.push_back(records_[i].mask());
        }
    } else {
        double from = reference_ - static_cast<double>(param);
        auto [first, end] = daysRange(from, reference_);
        for (size_t i = first; i < end; ++i) {
            double day = std::floor(records_[i].date);
            if (day > from && day <= reference_) draws.push_back(records_[i].mask());
        }
    }
    // Entries own their index through a pointer, so references handed out earlier survive when
    // cache_ grows and moves its entries.
    cache_.push_back(Entry{kind, hits, param, std::make_unique<HitIndex>(hits, draws)});
    return *cache_.back().index;
}

// Two recent periods with equal hits and equal length get the same index, so recent1 and recent2
// may point to one object.
HistoryIndexes historyIndexesFor(const GeneratorOptions& o, HistoryChecks& history) {
    const bool both = o.flag(Switch::SaturdayDraws) && o.flag(Switch::WednesdayDraws);
    HistoryIndexes h;
    if (o.flag(Switch::AvoidFirstRecentHits))
        h.recent1 = &history.recentPeriod(o.spin(Value::FirstRecentHits),
                                          recentPeriodDays(o.spin(Value::FirstRecentDraws), both));
    if (o.flag(Switch::AvoidSecondRecentHits))
        h.recent2 = &history.recentPeriod(o.spin(Value::SecondRecentHits),
                                          recentPeriodDays(o.spin(Value::SecondRecentDraws), both));
    if (o.flag(Switch::AvoidWindowHits)) h.window = &history.statisticsWindow(o.spin(Value::WindowHits), o.days());
    return h;
}

}  // namespace quintor
