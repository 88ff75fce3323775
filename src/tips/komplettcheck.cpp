/*
 * Evaluates a whole tip list against one draw and gathers what the window shows. Komplettcheck
 * cleans the list, runs the lines through Zettelcheck one after another and collects entries,
 * statistics and the best hit; afterwards it compares the lot numbers with the draw's Spiel 77 and
 * Super 6 digits. The system box text is running state within the loop: a line that names a system
 * sets it for the lines after it.
 */
#include "tips/komplettcheck.h"

#include <algorithm>

#include "tips/tip_line.h"

namespace quintor {

std::vector<std::string> cleanTipList(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const auto& l : lines) {
        if (trimBlanks(l).empty()) continue;
        // Removes a single leading comma. front() is valid here, since blank and empty lines were
        // skipped above.
        out.push_back(l.front() == ',' ? l.substr(1) : l);
    }
    return out;
}

std::string hitEntry(int gewinn, bool zusatz, bool super) {
    std::string s = std::to_string(gewinn);
    // The Zusatzzahl takes precedence: with both flags set, 3 hits read "3 + Z".
    if (zusatz) return s + " + Z";
    if (super) return s + " + S";
    return s;
}

namespace {

// Marks every position of `drawn` that differs from the lot number at `offset` + position;
// a lot number too short to reach a position differs there.
std::string markMatches(const std::string& drawn, const std::string& lot, size_t offset) {
    std::string copy = drawn;
    for (size_t i = 0; i < copy.size(); ++i) {
        size_t j = i + offset;
        if (j >= lot.size() || lot[j] != copy[i]) copy[i] = '-';
    }
    return copy;
}

}  // namespace

std::vector<std::string> lotNumberParts(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The "<=" allows a last pass on an empty rest, which substr accepts at the end of the text. "
    // 1234567 ;;7654321" yields two parts, as empty ones are dropped.
    while (start <= text.size()) {
        const size_t semi = text.find(';', start);
        std::string part = trimBlanks(text.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        start = semi == std::string::npos ? text.size() + 1 : semi + 1;
        if (!part.empty()) parts.push_back(std::move(part));
    }
    return parts;
}

bool isLotNumber(const std::string& part) {
    return part.size() == 7 && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

LotCheck checkLotNumbers(const std::string& scheinnummer, const std::string& spiel77, const std::string& super6,
                         bool playsSpiel77, bool playsSuper6) {
    LotCheck r;
    for (const std::string& lot : lotNumberParts(scheinnummer)) {
        if (spiel77.empty()) continue;
        r.colour = LotColour::Black;
        if (playsSpiel77) {
            std::string copy = markMatches(spiel77, lot, 0);
            // Wins are counted from the last digit, so that one must match. Drawn 1234567 against
            // lot 9934567 gives "--34567"; against 1234560 it gives "123456-" and no win.
            if (!copy.empty() && copy.back() != '-') {
                r.text += " Spiel77: " + copy;
                r.colour = LotColour::Red;
            }
        }
        if (playsSuper6 && !super6.empty()) {
            // Offset 1 skips the first of the lot number's seven digits, so the six drawn digits
            // meet its last six.
            std::string copy = markMatches(super6, lot, 1);
            if (!copy.empty() && copy.back() != '-') {
                r.text += " Super6: " + copy;
                r.colour = LotColour::Red;
            }
        }
    }
    return r;
}

KomplettcheckResult Komplettcheck(const KomplettcheckInput& in) {
    KomplettcheckResult r;
    r.tipLines = in.tipLines;
    r.systemBoxText = in.systemBoxText;
    // Without this switch the list and the system box text go back as given, not even cleaned, and
    // the lot numbers are not checked.
    if (!in.sortieren) return r;
    r.evaluated = true;

    r.tipLines = cleanTipList(in.tipLines);
    const ReferenceDraw zahl = ReferenceDraw::fromRecord(in.draw);
    // Position of each kept line in the list as given, for naming invalid lines.
    std::vector<int> givenLine;
    // Uses the same blank test as cleanTipList, so index i means the same line in both lists. For
    // a filled, a blank and a filled line it holds 1 and 3.
    for (size_t i = 0; i < in.tipLines.size(); ++i)
        if (!trimBlanks(in.tipLines[i]).empty()) givenLine.push_back(static_cast<int>(i) + 1);
    for (size_t i = 0; i < r.tipLines.size(); ++i) {
        const std::string& line = r.tipLines[i];
        if (std::string why = invalidPlayReason(parseTipLine(line), r.systemBoxText); !why.empty()) {
            // An invalid line still gets an entry, which keeps entries and tip lines in step, but
            // it stays out of the statistics.
            r.entries.push_back(kInvalidEntry);
            r.invalidLines.push_back({givenLine[i], why});
            continue;
        }
        ZettelResult z = Zettelcheck(line, zahl, r.systemBoxText, in.systems, &r.counters);
        if (z.systemBoxText) r.systemBoxText = *z.systemBoxText;
        if (z.failed()) {
            r.error = z.error;
            // An error ends the tips at this line, so later lines have no entry; the lot numbers
            // are still checked below.
            break;
        }
        // The clamp keeps the row index within 0 to 6; the second index separates hits with the
        // Zusatzzahl from those without.
        r.statistik[static_cast<size_t>(std::clamp(z.gewinn, 0, 6))][z.zusatz ? 1 : 0] += 1;
        if (in.winSound && (z.gewinn >= 3 || (z.gewinn == 2 && z.super))) r.playSound = true;
        r.entries.push_back(hitEntry(z.gewinn, z.zusatz, z.super));
        r.best = std::max(r.best, z.gewinn);
    }

    // A draw whose lot-number digits are all 0 has no recorded lot numbers; checked against
    // them, every lot number ending in 0 would win Spiel 77.
    const bool lotsKnown = in.draw.hasSpiel77() || in.draw.hasSuper6();
    // An empty text makes checkLotNumbers pass over the lot numbers without comparing.
    const std::string spiel77 = lotsKnown ? in.draw.spiel77Text() : "";
    const std::string super6 = lotsKnown ? in.draw.super6Text() : "";
    LotCheck lots = checkLotNumbers(in.scheinnummer, spiel77, super6, in.playsSpiel77, in.playsSuper6);
    r.lotText = lots.text;
    r.lotColour = lots.colour;

    if (r.best >= 3) r.bestHitText = "Max-Gewinn " + std::to_string(r.best) + "er";
    // Lines name their own systems only for their own evaluation; the system the user chose is
    // what new tips get.
    r.systemBoxText = in.systemBoxText;
    return r;
}

}  // namespace quintor
