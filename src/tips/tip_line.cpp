/*
 * Reads, checks and writes the text form of a tip, and holds the rules that tie system codes, box
 * texts and counts of numbers together. Reading and judging are separate: `parseTipLine` keeps
 * whatever it finds as text, and `invalidPlayReason` later explains in German why the result is no
 * play. The list of reduced codes feeds both the code test and the size look-up, while
 * `systemBoxEntries` decides which systems a count of numbers offers.
 */
#include "tips/tip_line.h"

#include <algorithm>
#include <cstdio>

#include "base/numbers.h"

namespace quintor {

std::string TipLine::numberText(int p) const {
    if (p >= 1 && p <= count()) return numbers[static_cast<size_t>(p - 1)];
    return "0";
}

std::optional<int> TipLine::numberValue(int p) const {
    if (p < 1 || p > count()) return std::nullopt;
    return parseInt(numbers[static_cast<size_t>(p - 1)]);
}

TipLine parseTipLine(std::string_view text) {
    TipLine t;
    if (text.empty()) return t;
    std::string_view line = text;
    if (auto colon = line.find(':'); colon != std::string_view::npos) {
        t.hasCode = true;
        t.code = std::string(line.substr(colon + 1));
        // For "610:S3" the digit text is "3", so the Superzahl becomes 3 and the code is cut back
        // to "610".
        if (auto s = t.code.find(":S"); s != std::string::npos) {
            auto digit = parseInt(t.code.substr(s + 2));
            // Anything but a single Superzahl 0..9 means "no Superzahl"; the code then keeps the
            // unreadable rest so that the system box shows what was written.
            if (digit && *digit >= 0 && *digit <= 9) {
                t.superzahl = *digit;
                t.code.erase(s);
            }
        }
        line = line.substr(0, colon);
    }
    // The numbers are the pieces before each ","; the line reads as if it ended in one more ","
    // (at index line.size()), a leading "," is ignored. Pieces after the 26th are never looked
    // at, so a line of any length is read in linear time.
    if (line.empty()) return t;
    std::size_t pos = line.front() == ',' ? 1 : 0;
    // The test is <= so that the piece after a final "," is read as well: "1,2," gives three
    // texts, the last one empty.
    while (pos <= line.size() && t.count() < kMaxTipNumbers) {
        while (pos < line.size() && static_cast<unsigned char>(line[pos]) <= ' ') ++pos;
        std::size_t comma = line.find(',', pos);
        if (comma == std::string_view::npos) comma = line.size();
        t.numbers.push_back(trimBlanks(line.substr(pos, comma - pos)));
        pos = comma + 1;
    }
    return t;
}

std::string invalidPlayReason(const TipLine& line, const std::string& systemBoxText) {
    const int count = line.count();
    // `parseTipLine` removes ":S" once it has read a digit, so a ":S" still in the code marks an
    // unreadable Superzahl.
    if (line.hasCode && line.code.find(":S") != std::string::npos)
        return "die Superzahl \"" + line.code.substr(line.code.find(":S") + 2) + "\" ist keine Ziffer von 0 bis 9";
    // Indexed by the number itself, so 0 stays unused; the range check has to come before the
    // look-up.
    std::vector<bool> seen(50, false);
    for (int p = 1; p <= count; ++p) {
        auto v = line.numberValue(p);
        if (!v) return "\"" + line.numberText(p) + "\" ist keine ganze Zahl";
        if (*v < 1 || *v > 49) return "die Zahl " + std::to_string(*v) + " liegt nicht zwischen 1 und 49";
        if (seen[static_cast<size_t>(*v)]) return "die Zahl " + std::to_string(*v) + " kommt doppelt vor";
        seen[static_cast<size_t>(*v)] = true;
    }
    const std::string counted = ", nicht " + std::to_string(count);
    // The line's own code wins; the box text only stands in for a line without ":".
    const std::string code = line.hasCode ? line.code : systemBoxText;
    if (code == "Normal")
        return count == 6 ? "" : "eine normale Reihe hat genau 6 Zahlen" + counted;
    if (code.empty()) return "kein System angegeben";
    if (code == "Vollsystem") return count >= 7 && count <= 13 ? "" : "ein Vollsystem hat 7 bis 13 Zahlen" + counted;
    if (isFullSystemCode(code)) {
        // The word "Vollsystem" was answered above, so the code is "007" to "013" here and its
        // last two characters are the count: "013" needs 13.
        const int wanted = (code[1] - '0') * 10 + (code[2] - '0');
        return count == wanted ? "" : "das Vollsystem " + code + " braucht " + std::to_string(wanted) + " Zahlen" + counted;
    }
    // The box text carries the prefix "VEW:" and a line such as "...:610" does not; both forms end
    // as the bare code.
    const std::string reduced = code.rfind("VEW:", 0) == 0 ? code.substr(4) : code;
    if (isReducedSystemCode(reduced)) {
        const int wanted = reducedSystemSize(reduced);
        return count == wanted ? "" : "das VEW-System " + reduced + " braucht " + std::to_string(wanted) + " Zahlen" + counted;
    }
    return "unbekanntes System \"" + code + "\"";
}

bool isFullSystemCode(const std::string& code) {
    if (code == "Vollsystem") return true;
    static const char* const codes[] = {"007", "008", "009", "010", "011", "012", "013"};
    return std::any_of(std::begin(codes), std::end(codes), [&](const char* c) { return code == c; });
}

const std::vector<std::string>& reducedSystemCodes() {
    static const std::vector<std::string> codes = {"609", "610", "612", "616", "622",
                                                   "626", "710", "711", "712"};
    return codes;
}

bool isReducedSystemCode(const std::string& code) {
    const auto& c = reducedSystemCodes();
    return std::find(c.begin(), c.end(), code) != c.end();
}

int reducedSystemSize(const std::string& code) {
    if (!isReducedSystemCode(code)) return 0;
    return (code[1] - '0') * 10 + (code[2] - '0');
}

std::string systemBoxTextForCode(const std::string& code) {
    if (code == "Normal" || code == "Vollsystem") return code;
    if (isFullSystemCode(code)) return "Vollsystem";
    return "VEW:" + code;
}

std::string codeForSystemBox(const std::string& systemBoxText, int count) {
    if (systemBoxText == "Vollsystem") {
        char buf[16];
        // The precision pads with zeros: 8 gives "008".
        std::snprintf(buf, sizeof buf, "%.3d", count);
        return buf;
    }
    if (auto colon = systemBoxText.find(':'); colon != std::string::npos) return systemBoxText.substr(colon + 1);
    return systemBoxText;
}

std::string formatTipLine(const std::vector<int>& numbers, const std::string& code, std::optional<int> superzahl) {
    std::string s;
    for (size_t i = 0; i < numbers.size(); ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.2d", numbers[i]);
        if (i) s += ',';
        s += buf;
    }
    s += ':';
    s += code;
    if (superzahl) s += ":S" + std::to_string(*superzahl);
    return s;
}

long long binomial(int a, int b) {
    if (b < 0 || a < 0 || b > a) return 0;
    // C(a, b) equals C(a, a - b), so the smaller one saves steps.
    b = std::min(b, a - b);
    long long r = 1;
    // After step i, r is C(a - b + i, i), a whole number, so the division leaves no remainder. For
    // C(8, 6), b is 2 and r goes 1, 7, 28.
    for (int i = 1; i <= b; ++i) r = r * (a - b + i) / i;
    return r;
}

std::string systemTextProblem(const std::string& text, int numbersPerTip) {
    const auto offered = [&](int n) {
        const auto e = systemBoxEntries(n);
        return std::find(e.begin(), e.end(), text) != e.end();
    };
    bool known = false;
    // Looks through every count first, so that a system that exists but does not fit, such as
    // "VEW:610" for 9 numbers, gets the second message and not "unbekannt".
    for (int n = 6; n <= kMaxTipNumbers && !known; ++n) known = offered(n);
    // Only the first 40 bytes are shown, with an ellipsis when something was cut.
    std::string shown = text.substr(0, 40);
    if (shown.size() < text.size()) shown += "\u2026";
    if (!known) return "Unbekanntes Spielsystem \"" + shown + "\" (z. B. Normal, Vollsystem, VEW:610).";
    if (numbersPerTip != 0 && !offered(numbersPerTip))
        return "Das System \"" + text + "\" gibt es nicht für " + std::to_string(numbersPerTip) + " Zahlen pro Tipp.";
    return {};
}

// The order matters: `systemBoxState` selects the first entry, so the full system is preselected
// for 7 to 13 numbers.
std::vector<std::string> systemBoxEntries(int n) {
    switch (n) {
        case 6: return {"Normal"};
        case 7:
        case 8:
        case 13: return {"Vollsystem"};
        case 9: return {"Vollsystem", "VEW:609"};
        case 10: return {"Vollsystem", "VEW:610", "VEW:710"};
        case 11: return {"Vollsystem", "VEW:711"};
        case 12: return {"Vollsystem", "VEW:612", "VEW:712"};
        case 16: return {"VEW:616"};
        case 22: return {"VEW:622"};
        case 26: return {"VEW:626"};
        default: return {};
    }
}

}  // namespace quintor
