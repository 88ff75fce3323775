#pragma once
// The player file "lotto.spl" of the program's earlier version: 344-byte little-endian records
// without header, names and e-mail addresses in UTF-16.
#include <cstddef>
#include <string>
#include <vector>

#include "syndicate/database.h"

namespace quintor {

inline constexpr const char* kLegacyPlayerFile = "lotto.spl";
inline constexpr const char* kLegacyPlayerFileDone = "alt_lotto.spl";
inline constexpr size_t kLegacyRecordSize = 344;

struct LegacyPlayers {
    std::vector<PlayerRecord> players;  // Aktiv true, as a newly appended player
    size_t leftoverBytes = 0;           // bytes after the last whole record
};

LegacyPlayers parseLegacyPlayers(const std::string& bytes);

// One legacy record of `player` (for tests and for writing sample files). The file knows whole
// shares only: shares that are not a whole 32-bit number throw std::invalid_argument (German).
std::string legacyPlayerRecord(const PlayerRecord& player);

}  // namespace quintor
