/*
 * Counts the hits of one tip line against a reference draw as the overlap of two 64-bit number
 * sets. The line is parsed first, and a system code found in it replaces the system box text. That
 * text picks the path: one set for the whole line, or one set per row of a reduced system, of
 * which the best row is kept. Counters belong to the caller and are only added to, so they
 * accumulate over calls. The lower-case zettelcheck repacks index-based arrays into the same
 * evaluation.
 */
#include "tips/zettelcheck.h"

#include <bit>
#include <cstdint>

#include "base/numbers.h"
#include "tips/reduced_systems.h"

namespace quintor {

namespace {

// Numbers outside 1..63 become the empty set: they can never count as a hit, and the shift stays
// below the width of the type.
std::uint64_t bitOf(int n) { return n >= 1 && n <= 63 ? std::uint64_t{1} << n : 0; }

std::uint64_t drawMask(const ReferenceDraw& z) {
    std::uint64_t m = 0;
    for (int n : z.numbers) m |= bitOf(n);
    return m;
}

}  // namespace

ReferenceDraw ReferenceDraw::fromRecord(const DrawRecord& r) {
    ReferenceDraw z;
    for (size_t i = 0; i < 6; ++i) z.numbers[i] = r.numbers[i];
    z.zusatz = r.zusatz;
    z.superzahl = r.superzahl;
    return z;
}

ZettelResult Zettelcheck(std::string_view tippzahlen, const ReferenceDraw& zahl, const std::string& systemBoxText,
                         const ReducedSystemSource* systems, PrizeClassCounts* counters) {
    ZettelResult r;
    r.line = parseTipLine(tippzahlen);
    std::string box = systemBoxText;
    if (r.line.hasCode) {
        r.super = r.line.superzahl == zahl.superzahl;
        box = systemBoxTextForCode(r.line.code);
        r.systemBoxText = box;
    }
    r.evaluatedAs = box;

    const std::uint64_t drawn = drawMask(zahl);
    // A number written twice is still one hit; 0 is never a Zusatzzahl.
    auto isZusatz = [&](int n) { return zahl.zusatz != 0 && n == zahl.zusatz; };
    const int count = r.line.count();

    if (box == "Normal" || box == "Vollsystem") {
        std::uint64_t mine = 0;
        for (int p = 1; p <= count; ++p) {
            auto v = r.line.numberValue(p);
            if (!v) break;  // hits found before an unreadable number stand
            mine |= bitOf(*v);
            if (isZusatz(*v)) r.zusatz = true;
        }
        r.gewinn = std::popcount(mine & drawn);
        if (counters) {
            if (box == "Normal") {
                counters->add(r.gewinn, r.super);
            } else if (count >= 7 && count <= 13) {
                // Rows of six of the full system with exactly j hits.
                const int n = count, k = r.gewinn;
                // A row with j hits takes j of the k hits and 6 - j of the n - k misses. With n =
                // 8 and k = 4 that gives 6 rows with four hits, 16 with three and 6 with two,
                // together the 28 rows of the full system.
                for (int j = 6; j >= 2; --j) counters->add(j, r.super, binomial(k, j) * binomial(n - k, 6 - j));
            }
        }
        return r;
    }

    if (!systems) return r;
    const ReducedSystem& sys = systems->system(codeForSystemBox(box, count));
    // Bit p - 1 stands for position p, so a line of 7 numbers gives 0x7F. Row marks beyond the end
    // of the line are cut off.
    const std::uint32_t present = (std::uint32_t{1} << count) - 1u;  // count <= 26
    int best = 0;
    bool bestFlag = false;
    for (std::uint32_t row : sys.masks) {
        const std::uint32_t marked = row & present;
        // A row that marks only positions the line does not have is not counted at all, not even
        // as a row without hits.
        if (!marked) continue;
        std::uint64_t mine = 0;
        bool flag = false;
        for (int p = 1; p <= count; ++p) {
            if (!(marked & (std::uint32_t{1} << (p - 1)))) continue;
            // Numbers are read only where a row marks them, so an unreadable number that no row
            // uses causes no error.
            auto v = r.line.numberValue(p);
            if (!v) {
                r.error = "Tippzeile \"" + std::string(tippzahlen) + "\": \"" + r.line.numberText(p) +
                          "\" ist keine Zahl.";
                r.gewinn = best;
                r.zusatz = bestFlag;
                return r;
            }
            mine |= bitOf(*v);
            if (isZusatz(*v)) flag = true;
        }
        const int hits = std::popcount(mine & drawn);
        if (counters) counters->add(hits, r.super);
        // Strictly greater: among rows with equal hits the first one decides the Zusatzzahl flag.
        if (hits > best) {
            best = hits;
            bestFlag = flag;
        }
    }
    r.gewinn = best;
    r.zusatz = bestFlag;
    return r;
}

std::array<int, 9> makeZahl(const std::array<int, 6>& numbers, int zusatz, int superzahl) {
    std::array<int, 9> z{};
    for (size_t i = 0; i < 6; ++i) z[i + 1] = numbers[i];
    z[7] = zusatz;
    z[8] = superzahl;
    return z;
}

std::optional<int> ZettelcheckResult::numberAt(int p) const {
    // The limit is endeZahl and not the array size, so the filler texts behind the line are not
    // returned as numbers.
    if (p < 1 || p > endeZahl) return std::nullopt;
    return parseInt(tippZahl[static_cast<size_t>(p)]);
}

ZettelcheckResult zettelcheck(const std::string& tippzahlen, const ZettelcheckContext& ctx) {
    ReferenceDraw zahl;
    for (size_t i = 0; i < 6; ++i) zahl.numbers[i] = ctx.zahl[i + 1];
    zahl.zusatz = ctx.zahl[7];
    zahl.superzahl = ctx.zahl[8];
    ZettelResult z = Zettelcheck(tippzahlen, zahl, ctx.systemBoxText, ctx.systems, ctx.counters);
    ZettelcheckResult r;
    for (int p = 1; p <= kMaxTipNumbers; ++p) r.tippZahl[static_cast<size_t>(p)] = z.line.numberText(p);
    r.tippZahl[0] = "0";
    r.endeZahl = z.line.count();
    r.vewsystem = z.line.hasCode ? z.line.code : ctx.systemBoxText;
    if (z.line.hasSuperzahl()) r.superzahl = z.line.superzahl;
    r.super = z.super;
    r.gewinn = z.gewinn;
    r.zusatz = z.zusatz;
    r.systemBoxText = z.systemBoxText.value_or(ctx.systemBoxText);
    r.error = z.error;
    return r;
}

}  // namespace quintor
