#include "generator/history_index.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/numbers.h"

namespace quintor {

namespace {

struct BinomialTable {
    std::uint64_t c[65][7]{};
    BinomialTable() {
        for (int a = 0; a <= 64; ++a) {
            c[a][0] = 1;
            for (int b = 1; b <= 6; ++b) c[a][b] = a == 0 ? 0 : c[a - 1][b - 1] + c[a - 1][b];
        }
    }
};

const BinomialTable& binomials() {
    static const BinomialTable t;
    return t;
}

constexpr std::uint64_t kNumbersMask = ((std::uint64_t{1} << 50) - 1) & ~std::uint64_t{1};

// Colex rank of a sorted subset of 1..49: sum of C(v_i - 1, i) over positions i = 1..k.
std::uint64_t rankOf(const std::uint8_t* sorted, int k) {
    const auto& b = binomials();
    std::uint64_t r = 0;
    for (int i = 0; i < k; ++i) r += b.c[sorted[i] - 1][i + 1];
    return r;
}

}  // namespace

std::uint64_t smallBinomial(int a, int b) {
    if (a < 0 || b < 0 || a > 64 || b > 6) return 0;
    return binomials().c[a][b];
}

HitIndex::HitIndex(int hits, const std::vector<std::uint64_t>& draws) : hits_(std::clamp(hits, 1, 6)) {
    const int k = hits_ - 1;
    completion_.assign(smallBinomial(49, k), 0);
    for (std::uint64_t dm : draws) {
        dm &= kNumbersMask;
        ++drawCount_;
        masks_.push_back(dm);
        std::uint8_t numbers[64];
        int count = 0;
        for (std::uint64_t rest = dm; rest; rest &= rest - 1) numbers[count++] = static_cast<std::uint8_t>(std::countr_zero(rest));
        if (count < hits_) continue;  // a draw with a repeated number can have fewer than six
        // Every k-subset of the draw, by the bits of `sel`.
        for (std::uint64_t sel = 0; sel < (std::uint64_t{1} << count); ++sel) {
            if (std::popcount(sel) != k) continue;
            std::uint8_t sub[6];
            int m = 0;
            std::uint64_t tm = 0;
            for (int i = 0; i < count; ++i)
                if (sel & (std::uint64_t{1} << i)) {
                    sub[m++] = numbers[i];
                    tm |= numberBit(numbers[i]);
                }
            completion_[rankOf(sub, k)] |= dm & ~tm;
        }
    }
}

bool HitIndex::anyReachesByScan(std::uint64_t mask) const {
    for (std::uint64_t d : masks_)
        if (std::popcount(d & mask) >= hits_) return true;
    return false;
}

bool HitIndex::bySubsets(const std::uint8_t* v, int count, int start, int level, std::uint64_t rank,
                         std::uint64_t mask) const {
    const auto& b = binomials();
    const int k = hits_ - 1;
    for (int i = start; i <= count - (k - level); ++i) {
        std::uint64_t r = rank + b.c[v[i] - 1][level + 1];
        if (level + 1 == k) {
            if (completion_[r] & mask) return true;
        } else if (bySubsets(v, count, i + 1, level + 1, r, mask)) {
            return true;
        }
    }
    return false;
}

bool HitIndex::anyReaches(const std::uint8_t* sorted, int count, std::uint64_t mask) const {
    if (count < hits_ || drawCount_ == 0) return false;
    const int k = hits_ - 1;
    // A subset look-up costs about as much as two draws counted by popcount.
    if (smallBinomial(count, k) * 2 > masks_.size()) return anyReachesByScan(mask);
    if (k == 0) return (completion_[0] & mask) != 0;
    return bySubsets(sorted, count, 0, 0, 0, mask);
}

std::uint64_t HitIndex::completions(const std::uint8_t* sorted) const {
    return completion_[rankOf(sorted, hits_ - 1)];
}

HistoryChecks::HistoryChecks(const std::vector<DrawRecord>& records, DayNumber reference, DayNumber start)
    : records_(records), reference_(std::floor(reference)), start_(std::floor(start)) {}

long recentPeriodDays(int draws, bool bothWeekdays) {
    if (bothWeekdays) return 7L * draws;
    return static_cast<long>(roundHalfEven(draws / 2.0 * 7));
}

const HitIndex& HistoryChecks::statisticsWindow(int hits, const DrawDayFilter& days) {
    return find(0, hits, dayFilterKey(days));
}

const HitIndex& HistoryChecks::recentPeriod(int hits, long lookBackDays) { return find(1, hits, lookBackDays); }

void HistoryChecks::retainOnly(std::initializer_list<const HitIndex*> keep) {
    std::erase_if(cache_, [&](const Entry& e) {
        return std::find(keep.begin(), keep.end(), e.index.get()) == keep.end();
    });
}

const HitIndex& HistoryChecks::find(int kind, int hits, long param) {
    for (const auto& e : cache_)
        if (e.kind == kind && e.hits == hits && e.param == param) return *e.index;
    std::vector<std::uint64_t> draws;
    if (kind == 0) {
        DrawDayFilter days{(param & 1) != 0, (param & 2) != 0};
        StatisticsWindow w{start_, reference_};
        for (const auto& r : records_) {
            double day = std::floor(r.date);
            if (w.containsOpenStart(day) && days.takes(day)) draws.push_back(r.mask());
        }
    } else {
        double from = reference_ - static_cast<double>(param);
        for (const auto& r : records_) {
            double day = std::floor(r.date);
            if (day > from && day <= reference_) draws.push_back(r.mask());
        }
    }
    cache_.push_back(Entry{kind, hits, param, std::make_unique<HitIndex>(hits, draws)});
    return *cache_.back().index;
}

}  // namespace quintor
