#pragma once
// Reduced (VEW) systems: their rows come from the definition file code + ".txt" in the folder
// "vew" of Home, one row per line, "x" at column i when the i-th number of the tip belongs to
// the row.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace quintor {

struct ReducedSystem {
    std::string code;
    int size = 0;                      // numbers the system plays (610 -> 10)
    std::vector<std::uint32_t> masks;  // per row: bit i-1 set when position i belongs to it
    std::vector<std::array<std::uint8_t, 6>> rows;  // per row: its six positions, counted from 0
    std::string error;                 // German; empty when the definition was read completely

    int reihen() const { return static_cast<int>(masks.size()); }  // rows per tip
    bool ok() const { return error.empty(); }
};

// Reads one definition from its lines. Blank lines are skipped; every other line must mark
// exactly six positions within the system's size. At most 1000 rows.
ReducedSystem parseReducedSystem(const std::string& code, const std::vector<std::string>& lines);

// Gives the rows of a reduced-system code. A code that is not one of the nine systems, or whose
// file is missing or damaged, yields a system with no rows and an error text.
struct ReducedSystemSource {
    virtual ~ReducedSystemSource() = default;
    virtual const ReducedSystem& system(const std::string& code) const = 0;
};

// Loads each definition from `folder` (with trailing separator) on first use and keeps it.
class ReducedSystemLibrary : public ReducedSystemSource {
public:
    explicit ReducedSystemLibrary(std::string folder) : folder_(std::move(folder)) {}
    const ReducedSystem& system(const std::string& code) const override;
    const std::string& folder() const { return folder_; }
    // Puts a definition in place of its file (systems built in memory, tests).
    void put(ReducedSystem system);

private:
    std::string folder_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, ReducedSystem> cache_;
};

// The folder of the definitions below Home.
inline std::string reducedSystemFolder(const std::string& home) { return home + "vew/"; }

}  // namespace quintor
