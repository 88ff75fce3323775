/*
 * Finds tips by trial: a candidate of different numbers is drawn from the pool and tested until a
 * rule rejects it or it passes them all. setOptions turns the options into a plan of limits and
 * bit masks, addRow stores the rows to compare with, and beginTip counts their numbers. attempt
 * then fills the shared candidate, a mask in which bit n stands for number n, with its sorted list
 * and cross sum, and filter judges it. For a reduced system the hit rules look at the system's
 * rows instead of the whole tip.
 */
#include "generator/search.h"

#include <algorithm>
#include <bit>

#include "tips/reduced_system.h"
#include "tips/zettelcheck.h"

namespace quintor {

int scaledCrossSum(int sum, int size) {
    if (sum == 0 || size <= 0) return sum;
    // Round(sum / size x 6) with ties to even, in whole numbers.
    long q = 6L * sum, whole = q / size, twiceRest = 2 * (q % size);
    // A tie goes to the even neighbour: sum 25 with size 4 gives 150 / 4 = 37 rest 2, a tie on an
    // odd value, so 38; sum 27 gives 40 rest 2 and stays 40. With size 6 the sum comes back
    // unchanged.
    if (twiceRest > size || (twiceRest == size && whole % 2 != 0)) ++whole;
    return static_cast<int>(whole);
}

int primeCount(std::uint64_t mask) { return countBits(mask & kPrimeNumbers); }

std::string candidateStatus(int tip, const Candidate& c) {
    std::string s = std::to_string(tip) + ".Tipp:  ";
    for (int i = 0; i < c.size; ++i) s += " " + std::to_string(c.sorted[static_cast<size_t>(i)]);
    return s + " QS: " + std::to_string(c.crossSum);
}

std::string checkLine(const Candidate& c, const std::string& systemText) {
    std::string s;
    for (int i = 0; i < c.size; ++i) {
        if (i) s += ',';
        s += std::to_string(c.sorted[static_cast<size_t>(i)]);
    }
    return s + ":" + codeForCheckLine(systemText);
}

std::string tipLineFor(const Candidate& c, const std::string& systemText) {
    std::string s;
    for (int i = 0; i < c.size; ++i) {
        const int n = c.sorted[static_cast<size_t>(i)];
        if (i) s += ',';
        // Two digits are written for each number, so 7 becomes "07", whereas checkLine writes "7".
        s += static_cast<char>('0' + n / 10);
        s += static_cast<char>('0' + n % 10);
    }
    return s + ":" + codeForNewLine(systemText, c.size);
}

TipSearch::TipSearch(const NumberPool& pool, int size, const ReferenceDraws& refs, HistoryChecks& history,
                     const ReducedSystemSource* systems, RandomGenerator& random)
    : pool_(pool), size_(std::clamp(size, 1, kMaxTipSize)), history_(history), systems_(systems), random_(random) {
    // The order matters: compile() pairs refs_[0], refs_[1] and refs_[2] with the switches and
    // filters for the current draw, the one before and the one before that.
    const DrawValues* draws[3] = {&refs.current, &refs.previous, &refs.beforePrevious};
    for (size_t i = 0; i < 3; ++i)
        for (int v : draws[i]->numbers)
            if (v >= 1 && v <= 49) refs_[i] |= numberBit(v);
    cand_.size = size_;
}

// Values outside 1 to 49 are stored as 0, which the later loops skip, so v is always a valid bit
// and array index there. A number repeated within the first size_ positions clears regular,
// because the mask can hold it only once.
void TipSearch::addRow(const std::vector<int>& values) {
    Row r;
    for (size_t p = 0; p < values.size() && p < static_cast<size_t>(kMaxTipSize); ++p) {
        int v = values[p];
        r.values[p] = (v >= 1 && v <= 49) ? static_cast<std::uint8_t>(v) : 0;
    }
    for (int p = 0; p < size_; ++p) {
        int v = r.values[static_cast<size_t>(p)];
        if (v == 0) continue;
        if (r.mask & numberBit(v)) r.regular = false;
        r.mask |= numberBit(v);
    }
    rows_.push_back(r);
}

void TipSearch::setOptions(const GeneratorOptions& options) {
    // Cheap to call again with unchanged options. compiled_ makes the first call build the plan
    // even when the options equal the initial ones.
    if (compiled_ && options == options_) return;
    options_ = options;
    compile();
    compiled_ = true;
}

void TipSearch::compile() {
    const GeneratorOptions& o = options_;
    // How a line with this code is evaluated: the system box text the evaluation arrives at.
    std::string box = Zettelcheck("1:" + codeForCheckLine(o.systemText), ReferenceDraw{}, o.systemText).evaluatedAs;
    // With any other box text, hits are judged row by row through systemRows_, and no longer on
    // the tip as a whole.
    reduced_ = box != "Normal" && box != "Vollsystem";
    systemRows_.clear();
    if (reduced_ && systems_) systemRows_ = systems_->system(codeForSystemBox(box, size_)).masks;
    primePositions_ = std::min(o.spin(Value::TipSize), size_);
    plan_ = Plan{};
    plan_.maxOverlap = o.flag(Switch::LimitOverlap);
    plan_.minOverlap = o.flag(Switch::RequireOverlap);
    plan_.maxOverlapValue = o.spin(Value::MaxOverlap);
    plan_.minOverlapValue = o.spin(Value::MinOverlap);
    plan_.occurrences = o.flag(Switch::LimitNumberOccurrences);
    plan_.pair = o.flag(Switch::ForcePair);
    plan_.runOfThree = o.flag(Switch::NoRunOfThree);
    plan_.crossSumMin = o.spin(Value::CrossSumMin);
    plan_.crossSumMax = o.spin(Value::CrossSumMax);
    auto addRule = [this](SetRule::Kind kind, Filter f, int count, std::uint64_t set) {
        plan_.setRules[static_cast<size_t>(plan_.setRuleCount++)] = SetRule{kind, f, count, set};
    };
    // filter() tests the rules in the order they are added here and reports the first that fails,
    // so reordering them changes the reported filter but not which candidates pass.
    if (o.flag(Switch::RequireOdd)) addRule(SetRule::AtLeast, Filter::Odd, o.spin(Value::MinOdd), kOddNumbers);
    if (o.flag(Switch::RequirePrimes))
        addRule(SetRule::PrimesInFirstPositions, Filter::Primes, o.spin(Value::MinPrimes), kPrimeNumbers);
    const std::pair<Switch, Value> refRules[] = {{Switch::LimitCurrentDrawHits, Value::CurrentDrawHits},
                                                 {Switch::LimitPreviousDrawHits, Value::PreviousDrawHits},
                                                 {Switch::LimitBeforePreviousDrawHits, Value::BeforePreviousDrawHits}};
    const Filter refFilters[] = {Filter::CurrentDrawHits, Filter::PreviousDrawHits, Filter::BeforePreviousDrawHits};
    for (size_t i = 0; i < 3; ++i)
        if (o.flag(refRules[i].first))
            addRule(reduced_ ? SetRule::RowsAtMost : SetRule::AtMost, refFilters[i], o.spin(refRules[i].second) + 1,
                    refs_[i]);
    if (o.flag(Switch::RequireEven)) addRule(SetRule::AtLeast, Filter::Even, o.spin(Value::MinEven), kEvenNumbers);
    indexes_ = historyIndexesFor(o, history_);
    // Must follow the fetch above, so that the indexes kept are those of the new options and not
    // of the previous ones.
    history_.retainOnly({indexes_.recent1, indexes_.recent2, indexes_.window});
    // The combined index is asked once with the whole tip, which does not suit a reduced system;
    // there, and with only one period active, filter() asks the indexes singly.
    recentPeriods_ = indexes_.recent1 && indexes_.recent2 && !reduced_
                         ? RecentPeriodsIndex(*indexes_.recent1, *indexes_.recent2)
                         : RecentPeriodsIndex();
    // The occurrence limit may have changed while the counts in base_ stay valid, so only the
    // masks are derived again.
    updateOccurrenceMasks();
}

// Call this after the rows for the next tip are added: addRow leaves base_ alone, so a row added
// later would be missing from the occurrence rule.
void TipSearch::beginTip() {
    base_.fill(0);
    for (const Row& r : rows_)
        for (int p = 0; p < size_; ++p) {
            int v = r.values[static_cast<size_t>(p)];
            if (v) ++base_[static_cast<size_t>(v)];
        }
    updateOccurrenceMasks();
}

void TipSearch::updateOccurrenceMasks() {
    int limit = options_.spin(Value::MaxOccurrences);
    occurrenceOver_ = false;
    occurrenceFull_ = 0;
    for (int x = 1; x <= 49; ++x) {
        int c = base_[static_cast<size_t>(x)];
        // With a limit of 3, a number found three times is full and bars candidates that contain
        // it; one found four times already breaks the rule, so every candidate is rejected
        // whatever its numbers.
        if (c > limit) occurrenceOver_ = true;
        if (c >= limit) occurrenceFull_ |= numberBit(x);
    }
}

void TipSearch::drawCandidate() {
    std::uint64_t m = 0;
    int j = 0;
    // Ends only if the pool can yield size_ different numbers, which the caller must ensure.
    // Misses use up random picks too, so changing this loop changes the tips a seed produces.
    while (j < size_) {
        std::uint8_t v = pool_.pick(random_);
        if (v == 0 || (m & numberBit(v))) continue;  // a miss: drawn again
        m |= numberBit(v);
        ++j;
    }
    setCandidate(m);
}

// Tests given numbers instead of drawn ones. Duplicates merge and values outside 1 to 49 drop out,
// so the candidate may be smaller than size_.
Filter TipSearch::check(const std::vector<int>& numbers) {
    std::uint64_t m = 0;
    for (int v : numbers)
        if (v >= 1 && v <= 49) m |= numberBit(v);
    setCandidate(m);
    return filter();
}

void TipSearch::setCandidate(std::uint64_t m) {
    cand_.mask = m;
    cand_.size = countBits(m);
    int i = 0, sum = 0;
    // Taking the lowest set bit each time yields the numbers in ascending order, which the
    // position-based rules and the system rows depend on.
    for (std::uint64_t rest = m; rest; rest &= rest - 1) {
        int v = std::countr_zero(rest);
        cand_.sorted[static_cast<size_t>(i++)] = static_cast<std::uint8_t>(v);
        sum += v;
    }
    cand_.crossSum = scaledCrossSum(sum, cand_.size);
    // The row masks belong to the previous candidate; without this reset prepareRows() would keep
    // them.
    rowsReady_ = false;
}

Filter TipSearch::attempt() {
    drawCandidate();
    return filter();
}

// An irregular row is counted by position: a row 5, 5, 12 against a candidate containing 5 but not
// 12 gives 2, where the mask alone would give 1.
int TipSearch::overlap(const Row& r) const {
    if (r.regular) return countBits(cand_.mask & r.mask);
    int ov = 0;
    for (int p = 0; p < size_; ++p) {
        int v = r.values[static_cast<size_t>(p)];
        if (v && (cand_.mask & numberBit(v))) ++ov;
    }
    return ov;
}

// Translates system rows from positions in the sorted tip to numbers: with the tip 3, 8, 20, 41 a
// row marking positions 0, 1 and 3 becomes 3, 8, 41. Done at most once per candidate, and only
// when a rule needs it.
void TipSearch::prepareRows() {
    if (rowsReady_) return;
    candRowMasks_.clear();
    // Shifting a 32-bit value by 32 or more is undefined, hence the separate case.
    const std::uint32_t inTip = cand_.size >= 32 ? ~0u : ((1u << cand_.size) - 1u);
    for (std::uint32_t row : systemRows_) {
        std::uint32_t pos = row & inTip;
        if (!pos) continue;  // the row marks none of the tip's positions
        std::uint64_t m = 0;
        for (; pos; pos &= pos - 1) m |= numberBit(cand_.sorted[static_cast<size_t>(std::countr_zero(pos))]);
        candRowMasks_.push_back(m);
    }
    rowsReady_ = true;
}

// For a reduced system one row above the limit is enough; hits spread over different rows are not
// added up.
bool TipSearch::refHitsAbove(std::uint64_t draw, int limit) {
    if (!reduced_) return atLeastBits(cand_.mask & draw, limit + 1);
    prepareRows();
    for (std::uint64_t m : candRowMasks_)
        if (atLeastBits(m & draw, limit + 1)) return true;
    return false;
}

bool TipSearch::reachesInHistory(const HitIndex& index) {
    if (!reduced_) return index.anyReaches(cand_.sorted.data(), cand_.size, cand_.mask);
    prepareRows();
    std::uint8_t nums[kMaxTipSize];
    for (std::uint64_t m : candRowMasks_) {
        int c = 0;
        for (std::uint64_t rest = m; rest; rest &= rest - 1) nums[c++] = static_cast<std::uint8_t>(std::countr_zero(rest));
        if (index.anyReaches(nums, c, m)) return true;
    }
    return false;
}

// The mask tests come first and the history lookups last, so most of the work is spared for a
// candidate that fails early. Returns the first failing rule, or None.
Filter TipSearch::filter() {
    const GeneratorOptions& o = options_;
    const Plan& p = plan_;
    const std::uint64_t m = cand_.mask;
    // Without rows the maximum cannot be exceeded, but the minimum still applies, since it is also
    // compared with the tip size.
    if ((p.maxOverlap || p.minOverlap) && (p.minOverlap || !rows_.empty())) {
        const int hi = p.maxOverlapValue, lo = p.minOverlapValue;
        if (p.minOverlap && cand_.size < lo) return Filter::MinOverlap;  // minOv starts at the tip size
        for (const Row& r : rows_) {
            int ov = overlap(r);
            if (p.maxOverlap && ov > hi) return Filter::MaxOverlap;
            if (p.minOverlap && ov < lo) return Filter::MinOverlap;
        }
    }
    if (p.occurrences && (occurrenceOver_ || (m & occurrenceFull_))) return Filter::NumberOccurrences;
    // Shifting lines up neighbours: 7 and 8 leave bit 7 set in m & (m >> 1), and 7, 8, 9 leave it
    // set with the second shift as well.
    if (p.pair && !(m & (m >> 1))) return Filter::Pair;
    if (p.runOfThree && (m & (m >> 1) & (m >> 2))) return Filter::RunOfThree;
    if (cand_.crossSum < p.crossSumMin || cand_.crossSum > p.crossSumMax) return Filter::CrossSum;
    for (int i = 0; i < p.setRuleCount; ++i) {
        const SetRule& r = p.setRules[static_cast<size_t>(i)];
        switch (r.kind) {
            case SetRule::AtLeast:
                if (!atLeastBits(m & r.set, r.count)) return r.filter;
                break;
            case SetRule::AtMost:
                if (atLeastBits(m & r.set, r.count)) return r.filter;
                break;
            case SetRule::RowsAtMost:
                if (refHitsAbove(r.set, r.count - 1)) return r.filter;
                break;
            // Only the lowest numbers count: with three positions, the tip 4, 7, 11, 13 has two
            // primes, as 13 stands in the fourth.
            case SetRule::PrimesInFirstPositions: {
                // Counted number by number: a count of the whole mask here would be computed
                // for every candidate, ahead of the loop.
                const int positions = std::min(primePositions_, cand_.size);
                int primes = 0;
                for (int k = 0; k < positions; ++k)
                    primes += (kPrimeNumbers >> cand_.sorted[static_cast<size_t>(k)]) & 1;
                if (primes < r.count) return r.filter;
                break;
            }
        }
    }
    // The plain checks take the candidate as text and return true when it passes, the reverse of
    // the index calls below. Keep both paths in the same order, so that they report the same
    // filter and count reachedLast_ alike.
    if (plain_) {
        std::string line = checkLine(cand_, o.systemText);
        if (o.flag(Switch::AvoidFirstRecentHits) &&
            !plain_->kurzzeitCheck(line, o.spin(Value::FirstRecentHits), o.spin(Value::FirstRecentDraws)))
            return Filter::FirstRecentPeriod;
        if (o.flag(Switch::AvoidSecondRecentHits) &&
            !plain_->kurzzeitCheck(line, o.spin(Value::SecondRecentHits), o.spin(Value::SecondRecentDraws)))
            return Filter::SecondRecentPeriod;
        if (o.flag(Switch::AvoidWindowHits)) {
            ++reachedLast_;
            if (!plain_->secheroderfuenfer(line, o.spin(Value::WindowHits))) return Filter::StatisticsWindow;
        }
        return Filter::None;
    }
    // A tip that is no reduced system asks the index directly.
    auto reaches = [&](const HitIndex& index) {
        return reduced_ ? reachesInHistory(index) : index.anyReaches(cand_.sorted.data(), cand_.size, m);
    };
    if (recentPeriods_.usable()) {
        switch (recentPeriods_.reaches(cand_.sorted.data(), cand_.size)) {
            case 1: return Filter::FirstRecentPeriod;
            case 2: return Filter::SecondRecentPeriod;
            default: break;
        }
    } else {
        if (indexes_.recent1 && reaches(*indexes_.recent1)) return Filter::FirstRecentPeriod;
        if (indexes_.recent2 && reaches(*indexes_.recent2)) return Filter::SecondRecentPeriod;
    }
    if (indexes_.window) {
        // Counted before the lookup, so it includes the candidates the window rejects; it stays
        // unchanged while the window rule is off.
        ++reachedLast_;
        if (reaches(*indexes_.window)) return Filter::StatisticsWindow;
    }
    return Filter::None;
}

}  // namespace quintor
