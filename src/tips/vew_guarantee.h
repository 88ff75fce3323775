#pragma once
// Reduced systems (VEW): the shipped definition files, their validation and the guarantee a
// system gives. A definition file holds one row per line; character j (from 1) is 'x' when the
// j-th number of the tip belongs to the row. A row is kept as a bit mask over the tip positions
// (bit j-1 for position j).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintor {

using VewRowMask = std::uint32_t;

struct VewSystemInfo {
    std::string code;   // "610"
    int numbers = 0;    // numbers of the tip (system numbers)
    int rows = 0;       // rows of the shipped definition
};

// The nine reduced systems in the order of the system box codes.
const std::vector<VewSystemInfo>& vewSystems();
std::optional<VewSystemInfo> vewSystemInfo(std::string_view code);
std::string vewFileName(std::string_view code);  // "610.txt"

constexpr int kVewMaxRows = 1000;
constexpr int kVewMaxNumbers = 26;

struct VewDefinition {
    int numbers = 0;
    std::vector<VewRowMask> rows;
};

// Reads definition lines for a tip of `numbers` numbers. Every row must mark exactly six of the
// first `numbers` positions with 'x' and be at least that long; no two rows may be alike; at most
// 1000 rows. With expectedRows >= 0 the row count must match. On failure `error` holds a German
// text naming the line.
std::optional<VewDefinition> parseVewDefinition(const std::vector<std::string>& lines, int numbers,
                                                int expectedRows, std::string* error);
// The definition file of `info` in `vewDir` (folder with or without trailing separator).
std::optional<VewDefinition> loadVewDefinition(const std::string& vewDir, const VewSystemInfo& info,
                                               std::string* error);
// Lines in the shipped form: exactly `numbers` characters, 'x' or '-'.
std::vector<std::string> formatVewDefinition(const VewDefinition& def);

// hits[m] for m = 3..6: whenever m of the six winning numbers are among the system numbers, at
// least one row has hits[m] of them, and some choice of m numbers gives no row more.
struct VewGuarantee {
    std::array<int, 7> hits{};  // indices 3..6 used
    int at(int m) const { return hits[static_cast<size_t>(m)]; }
    bool operator==(const VewGuarantee&) const = default;
};
constexpr int kVewFirstM = 3;
constexpr int kVewLastM = 6;

// Exhaustive over every m-subset of the system numbers.
VewGuarantee computeVewGuarantee(const VewDefinition& def);

// A lower bound on the rows needed so that every m-subset of n numbers meets some row of six in at
// least k numbers (Schönheim bound for k = m, counting bound otherwise).
std::int64_t vewRowsLowerBound(int n, int m, int k);
// True when no system of `rows` rows on n numbers can reach more than k for m winning numbers.
bool vewGuaranteeIsOptimal(int n, int rows, int m, int k);

// "ein Dreier", "ein Fünfer", "kein Treffer" ...
std::string vewHitWord(int k);
// German tooltip of the system box for a reduced system.
std::string vewGuaranteeTooltip(const VewSystemInfo& info, const VewGuarantee& g);
// Tooltip computed from the definition file; a German error text when the file cannot be used.
std::string vewTooltipForCode(const std::string& vewDir, std::string_view code);

// The table of the README: a header line and one line per system; a value followed by '*' is
// provably the best possible for the row count.
struct VewTableEntry {
    VewSystemInfo info;
    VewGuarantee guarantee;
    std::array<bool, 7> optimal{};  // indices 3..6 used
};
std::vector<std::string> formatVewTable(const std::vector<VewTableEntry>& entries);
// Reads the table lines back out of a whole README (other lines are skipped); error on a table
// line that cannot be read.
std::optional<std::vector<VewTableEntry>> parseVewTable(const std::vector<std::string>& lines,
                                                        std::string* error);

}  // namespace quintor
