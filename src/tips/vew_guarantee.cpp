/*
 * Checks the definition files of the reduced systems strictly, computes which hit each system
 * guarantees, and writes and reads the table of these results. A definition becomes one bit mask
 * per row; `computeVewGuarantee` compares these masks with every possible choice of m right
 * numbers and keeps the worst outcome. The lower bound on the number of rows then tells whether a
 * better guarantee can be ruled out for that many rows. The tooltip path runs through look-up,
 * loading and computing on each call, and returns the error text in place of the tooltip when a
 * step fails.
 */
#include "tips/vew_guarantee.h"

#include <algorithm>
#include <bit>
#include <set>
#include <sstream>

#include "base/textfile.h"

namespace quintor {

namespace {

std::int64_t binomial(int n, int k) {
    if (k < 0 || n < 0 || k > n) return 0;
    std::int64_t r = 1;
    // After step i, r is C(n - k + i, i), so each division is exact.
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

// Rounds up for a >= 0 and b > 0: 18 / 5 gives 4.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// Next larger mask with the same number of bits (Gosper).
std::uint32_t nextCombination(std::uint32_t x) {
    // c is the lowest set bit, so x must not be 0, or the division below fails. For x = 6 (0110),
    // c is 2, r is 8 and the result is 9 (1001).
    const std::uint32_t c = x & (~x + 1u);
    const std::uint32_t r = x + c;
    return (((r ^ x) >> 2) / c) | r;
}

}  // namespace

const std::vector<VewSystemInfo>& vewSystems() {
    static const std::vector<VewSystemInfo> systems = {
        {"609", 9, 12},   {"610", 10, 30},  {"612", 12, 22},
        {"616", 16, 112}, {"622", 22, 77},  {"626", 26, 130},
        {"710", 10, 15},  {"711", 11, 66},  {"712", 12, 132},
    };
    return systems;
}

std::optional<VewSystemInfo> vewSystemInfo(std::string_view code) {
    for (const auto& s : vewSystems())
        if (s.code == code) return s;
    return std::nullopt;
}

std::string vewFileName(std::string_view code) { return std::string(code) + ".txt"; }

std::optional<VewDefinition> parseVewDefinition(const std::vector<std::string>& lines, int numbers,
                                                int expectedRows, std::string* error) {
    auto fail = [&](const std::string& text) -> std::optional<VewDefinition> {
        if (error) *error = text;
        return std::nullopt;
    };
    if (numbers < 6 || numbers > kVewMaxNumbers)
        return fail("Ungültige Anzahl Systemzahlen: " + std::to_string(numbers) + ".");

    // A last empty line (file ending in a line break) is not a row.
    size_t count = lines.size();
    while (count > 0 && trimmed(lines[count - 1], " \t\r").empty()) --count;
    if (count == 0) return fail("Die Systemdatei enthält keine Reihen.");
    if (count > static_cast<size_t>(kVewMaxRows))
        return fail("Die Systemdatei hat mehr als " + std::to_string(kVewMaxRows) + " Reihen.");

    VewDefinition def;
    def.numbers = numbers;
    std::set<VewRowMask> seen;
    for (size_t i = 0; i < count; ++i) {
        const std::string& line = lines[i];
        const std::string where = "Zeile " + std::to_string(i + 1) + ": ";
        if (line.size() < static_cast<size_t>(numbers))
            return fail(where + "kürzer als " + std::to_string(numbers) + " Zeichen.");
        VewRowMask mask = 0;
        int marks = 0;
        // Runs past the system's columns on purpose: other text may follow there, but an "x" is an
        // error.
        for (size_t j = 0; j < line.size(); ++j) {
            if (line[j] != 'x') continue;
            if (j >= static_cast<size_t>(numbers))
                return fail(where + "Markierung hinter Spalte " + std::to_string(numbers) + ".");
            mask |= VewRowMask{1} << j;
            ++marks;
        }
        if (marks != 6)
            return fail(where + std::to_string(marks) + " statt 6 Zahlen markiert.");
        if (!seen.insert(mask).second) return fail(where + "doppelte Reihe.");
        def.rows.push_back(mask);
    }
    // A negative `expectedRows` switches this check off.
    if (expectedRows >= 0 && def.rows.size() != static_cast<size_t>(expectedRows))
        return fail(std::to_string(def.rows.size()) + " statt " + std::to_string(expectedRows) +
                    " Reihen.");
    return def;
}

std::optional<VewDefinition> loadVewDefinition(const std::string& vewDir, const VewSystemInfo& info,
                                               std::string* error) {
    std::string path = vewDir;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += vewFileName(info.code);
    const auto lines = readTextLines(path);
    if (!lines) {
        if (error) *error = "Die Systemdatei " + vewFileName(info.code) + " fehlt.";
        return std::nullopt;
    }
    std::string why;
    auto def = parseVewDefinition(*lines, info.numbers, info.rows, &why);
    if (!def && error) *error = "Systemdatei " + vewFileName(info.code) + ", " + why;
    return def;
}

std::vector<std::string> formatVewDefinition(const VewDefinition& def) {
    std::vector<std::string> lines;
    lines.reserve(def.rows.size());
    for (VewRowMask row : def.rows) {
        // The inverse of parsing: bit j becomes "x" in column j, and unmarked columns get "-" so
        // that the line has its full length.
        std::string line(static_cast<size_t>(def.numbers), '-');
        for (int j = 0; j < def.numbers; ++j)
            if (row & (VewRowMask{1} << j)) line[static_cast<size_t>(j)] = 'x';
        lines.push_back(std::move(line));
    }
    return lines;
}

VewGuarantee computeVewGuarantee(const VewDefinition& def) {
    VewGuarantee g;
    const int n = def.numbers;
    if (n < 0 || n > kVewMaxNumbers) return g;
    for (int m = kVewFirstM; m <= kVewLastM; ++m) {
        // No row can hit more than m of m right numbers, so the search starts there and only goes
        // down.
        int worst = m;
        if (m > n) {
            g.hits[static_cast<size_t>(m)] = 0;
            continue;
        }
        // The m highest of the n bits, the largest mask the loop reaches: n = 10 and m = 3 run
        // from 7 to 896.
        const std::uint32_t last = ((std::uint32_t{1} << m) - 1) << (n - m);
        for (std::uint32_t s = (std::uint32_t{1} << m) - 1;; s = nextCombination(s)) {
            // This choice lowers the minimum only if no row reaches the current minimum.
            int best = 0;
            for (VewRowMask row : def.rows) {
                const int h = std::popcount(s & row);
                if (h > best) {
                    best = h;
                    // A row that reaches the current minimum settles this choice; the other rows
                    // cannot change the result.
                    if (best >= worst) break;
                }
            }
            if (best < worst) worst = best;
            // Tested after the choice was counted, so `last` is included and no mask beyond it is
            // formed. At 0 the minimum cannot fall further.
            if (worst == 0 || s == last) break;
        }
        g.hits[static_cast<size_t>(m)] = worst;
    }
    return g;
}

// Least number of rows that could guarantee k hits whenever m of the n numbers are right; fewer
// rows are impossible, but the bound itself need not be reachable. For n = 10, m = 4, k = 3 one
// row serves 80 + 15 = 95 of the 210 choices, so at least 3 rows are needed.
std::int64_t vewRowsLowerBound(int n, int m, int k) {
    if (k <= 0 || m > n) return 0;
    if (k > m || k > 6) return -1;  // impossible whatever the rows
    std::int64_t covered = 0;       // m-subsets one row serves
    for (int j = k; j <= std::min(6, m); ++j) covered += binomial(6, j) * binomial(n - 6, m - j);
    std::int64_t bound = ceilDiv(binomial(n, m), covered);
    if (k == m) {
        // Schönheim: C(v,K,t) >= ceil(v/K * C(v-1,K-1,t-1)), C(v,K,1) = ceil(v/K).
        std::int64_t s = ceilDiv(n - m + 1, 6 - m + 1);
        // For n = 10 and m = k = 3, s goes 2, 4, 7, while plain counting gives 120 / 20 = 6; the
        // larger bound, 7, is used.
        for (int i = m - 1; i >= 1; --i) s = ceilDiv(static_cast<std::int64_t>(n - i + 1) * s, 6 - i + 1);
        bound = std::max(bound, s);
    }
    return bound;
}

// True is a proof that this many rows cannot guarantee k + 1. False only means that the bound does
// not rule it out.
bool vewGuaranteeIsOptimal(int n, int rows, int m, int k) {
    if (k >= m) return true;
    const std::int64_t need = vewRowsLowerBound(n, m, k + 1);
    // A negative value stands for a hit that no set of rows can guarantee, so k is already the
    // best.
    return need < 0 || need > rows;
}

std::string vewHitWord(int k) {
    switch (k) {
        case 0: return "kein Treffer";
        case 1: return "ein Richtiger";
        case 2: return "ein Zweier";
        case 3: return "ein Dreier";
        case 4: return "ein Vierer";
        case 5: return "ein Fünfer";
        case 6: return "ein Sechser";
        default: return "?";
    }
}

std::string vewGuaranteeTooltip(const VewSystemInfo& info, const VewGuarantee& g) {
    std::ostringstream out;
    out << "VEW " << info.code << ": " << info.numbers << " Zahlen, " << info.rows << " Reihen\n"
        << "Garantie, wenn unter den " << info.numbers << " Zahlen";
    for (int m = kVewFirstM; m <= kVewLastM; ++m) {
        out << "\n" << m << " richtig sind: ";
        if (g.at(m) == 0)
            out << "keine Garantie";
        else
            out << "mindestens " << vewHitWord(g.at(m));
    }
    return out.str();
}

std::string vewTooltipForCode(const std::string& vewDir, std::string_view code) {
    const auto info = vewSystemInfo(code);
    if (!info) return "Unbekanntes System " + std::string(code) + ".";
    std::string error;
    const auto def = loadVewDefinition(vewDir, *info, &error);
    if (!def) return error;
    return vewGuaranteeTooltip(*info, computeVewGuarantee(*def));
}

std::vector<std::string> formatVewTable(const std::vector<VewTableEntry>& entries) {
    std::vector<std::string> lines;
    lines.push_back("| System | Zahlen | Reihen | 3 Richtige | 4 Richtige | 5 Richtige | 6 Richtige |");
    lines.push_back("|--------|-------:|-------:|-----------:|-----------:|-----------:|-----------:|");
    // Aligns to the right; text wider than the column is kept whole.
    auto pad = [](const std::string& s, size_t width) {
        return std::string(width > s.size() ? width - s.size() : 0, ' ') + s;
    };
    for (const auto& e : entries) {
        std::string line = "| " + e.info.code + "    | " + pad(std::to_string(e.info.numbers), 6) +
                           " | " + pad(std::to_string(e.info.rows), 6) + " |";
        for (int m = kVewFirstM; m <= kVewLastM; ++m) {
            std::string v = std::to_string(e.guarantee.at(m));
            // A blank takes the place of the star, so the digits stay in line.
            v += e.optimal[static_cast<size_t>(m)] ? "*" : " ";
            line += " " + pad(v, 10) + " |";
        }
        lines.push_back(line);
    }
    return lines;
}

std::optional<std::vector<VewTableEntry>> parseVewTable(const std::vector<std::string>& lines,
                                                        std::string* error) {
    std::vector<VewTableEntry> entries;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = trimmed(lines[i], " \t\r");
        if (line.empty() || line[0] != '|') continue;
        std::vector<std::string> cells;
        std::string cell;
        // Starts behind the first "|". A cell is stored only when its closing "|" arrives, so text
        // after the last one is dropped.
        for (size_t p = 1; p < line.size(); ++p) {
            if (line[p] == '|') {
                cells.push_back(trimmed(cell, " \t\r"));
                cell.clear();
            } else {
                cell += line[p];
            }
        }
        if (cells.empty() || !vewSystemInfo(cells[0])) continue;  // header or separator
        auto fail = [&](const std::string& why) -> std::optional<std::vector<VewTableEntry>> {
            if (error) *error = "Tabellenzeile " + std::to_string(i + 1) + ": " + why;
            return std::nullopt;
        };
        if (cells.size() != 7) return fail("7 Spalten erwartet.");
        auto number = [](const std::string& s) -> std::optional<int> {
            // Digits only and at most four of them, so `std::stoi` can neither throw nor overflow.
            if (s.empty() || s.size() > 4 ||
                !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return std::nullopt;
            return std::stoi(s);
        };
        VewTableEntry e;
        e.info.code = cells[0];
        const auto n = number(cells[1]);
        const auto rows = number(cells[2]);
        if (!n || !rows) return fail("Zahlen und Reihen müssen ganze Zahlen sein.");
        e.info.numbers = *n;
        e.info.rows = *rows;
        for (int m = kVewFirstM; m <= kVewLastM; ++m) {
            // System, Zahlen and Reihen fill cells 0 to 2, so the value for m right numbers stands
            // in cell m.
            std::string v = cells[static_cast<size_t>(m)];
            const bool star = !v.empty() && v.back() == '*';
            if (star) v.pop_back();
            const auto k = number(v);
            // More than m hits from m right numbers cannot occur.
            if (!k || *k > m) return fail("ungültige Garantie \"" + cells[static_cast<size_t>(m)] + "\".");
            e.guarantee.hits[static_cast<size_t>(m)] = *k;
            e.optimal[static_cast<size_t>(m)] = star;
        }
        entries.push_back(e);
    }
    // Text without any system row gives an empty list, not nullopt.
    return entries;
}

}  // namespace quintor
