/*
 * Creates lot numbers, converts them to and from text and compares them with past draws.
 * Generation and search share the same two match helpers, which compare digits from a given
 * position up to the last one. The mode number serves directly as that first position, so mode 3
 * compares digits 3 to 7.
 */
#include "online/lot_number.h"

#include <algorithm>

#include "base/dates.h"

namespace quintor {

namespace {

// Digits `first`..7 (1-based) of the lot number equal the game's digits ending at its last one.
template <std::size_t N>
bool tailEquals(const LotDigits& digits, const std::array<std::uint8_t, N>& drawn, int first) {
    // For Super 6 the offset is 1, so lot digit 4 meets drawn index 2; for Spiel 77 it is 0.
    // `first` must be greater than the offset or the index turns negative, which is why
    // super6Matches starts at 2 or later.
    const int offset = 7 - static_cast<int>(N);  // Super 6 digit i stands below lot digit i + 1
    for (int k = first; k <= 7; ++k)
        if (digits[static_cast<std::size_t>(k - 1)] != drawn[static_cast<std::size_t>(k - 1 - offset)]) return false;
    return true;
}

bool super6Matches(const LotDigits& digits, const DrawRecord& r, int first) {
    return r.hasSuper6() && tailEquals(digits, r.super6, std::max(2, first));
}

bool spiel77Matches(const LotDigits& digits, const DrawRecord& r, int first) {
    return r.hasSpiel77() && tailEquals(digits, r.spiel77, first);
}

void drawFirstSix(LotDigits& digits, RandomGenerator& random) {
    for (int k = 0; k < 6; ++k) digits[static_cast<std::size_t>(k)] = static_cast<int>(random.next(10));
}

}  // namespace

std::optional<LotDigits> lotDigitsFromText(const std::string& text) {
    LotDigits digits{};
    if (text.size() != digits.size()) return std::nullopt;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        digits[i] = text[i] - '0';
    }
    return digits;
}

// A digit outside 0..9 is written as 0, so the text always has seven digits.
std::string lotNumberText(const LotDigits& digits) {
    std::string s;
    for (int d : digits) s += static_cast<char>('0' + (d >= 0 && d <= 9 ? d : 0));
    return s;
}

bool lotNumberDrawnIn(const LotDigits& digits, const DrawRecord& record, int mode) {
    if (mode < 1 || mode > 4) return false;
    return spiel77Matches(digits, record, mode) || super6Matches(digits, record, mode);
}

// Digit 7 stays fixed, so mode 4 leaves just 1000 different endings, and a long history may cover
// them all. Lowering the mode compares more digits and makes a match rarer. Mode 0 returns the
// first candidate without looking at the history.
LotGeneration generateLotNumber(int mode, int superzahl, const std::vector<DrawRecord>& history,
                                RandomGenerator& random) {
    LotGeneration g;
    g.mode = mode;
    drawFirstSix(g.digits, random);
    g.digits[6] = superzahl;
    if (mode <= 0) return g;
    int round = 1;
    for (;;) {
        const bool drawn = std::any_of(history.begin(), history.end(),
                                       [&](const DrawRecord& r) { return lotNumberDrawnIn(g.digits, r, g.mode); });
        if (!drawn) return g;
        drawFirstSix(g.digits, random);
        ++g.rejections;
        // `round` starts at 1, so the thousandth rejection in a mode makes it 1001 and lowers the
        // mode.
        if (++round > kRejectionsBeforeLowering) {
            g.mode = std::max(1, g.mode - 1);
            round = 1;
        }
    }
}

// Follows the order of `history`, not the dates. A draw matching in both games is reported as
// Super 6.
LotSearch searchLotNumber(const LotDigits& digits, const std::vector<DrawRecord>& history) {
    LotSearch s;
    for (const auto& r : history) {
        if (super6Matches(digits, r, 2)) s.found = LotSearch::Found::Super6;
        else if (spiel77Matches(digits, r, 1)) s.found = LotSearch::Found::Spiel77;
        else continue;
        s.date = r.date;
        s.message = "LosNr. wurde am " + formatDate(r.date) +
                    (s.found == LotSearch::Found::Super6 ? " bei der Super 6 gezogen" : " im Spiel 77 gezogen");
        return s;
    }
    s.message = "Losnummer noch nie als Super6 oder Spiel 77 Gewinnzahl gezogen";
    return s;
}

}  // namespace quintor
