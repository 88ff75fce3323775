// The player file "lotto.spl" of the program's earlier version: fixed records read field by field.
// Every whole record gives one player, and writing a player back gives a record that reads as the
// same player (texts, shares and the bit patterns of the amounts).
#include <bit>

#include "fuzz_support.h"
#include "syndicate/legacy_players.h"

using namespace quintor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const LegacyPlayers parsed = parseLegacyPlayers(bytes);
    QUINTOR_FUZZ_CHECK(parsed.players.size() * kLegacyRecordSize + parsed.leftoverBytes == size);
    QUINTOR_FUZZ_CHECK(parsed.leftoverBytes < kLegacyRecordSize);
    for (const PlayerRecord& p : parsed.players) {
        const LegacyPlayers again = parseLegacyPlayers(legacyPlayerRecord(p));
        QUINTOR_FUZZ_CHECK(again.players.size() == 1 && again.leftoverBytes == 0);
        const PlayerRecord& q = again.players.front();
        QUINTOR_FUZZ_CHECK(q.Name == p.Name && q.Email == p.Email && q.Anteile == p.Anteile && q.Aktiv);
        QUINTOR_FUZZ_CHECK(std::bit_cast<std::uint64_t>(q.Guthaben) == std::bit_cast<std::uint64_t>(p.Guthaben));
        QUINTOR_FUZZ_CHECK(std::bit_cast<std::uint64_t>(q.Gewinn) == std::bit_cast<std::uint64_t>(p.Gewinn));
        QUINTOR_FUZZ_CHECK(std::bit_cast<std::uint64_t>(q.Einsatz) == std::bit_cast<std::uint64_t>(p.Einsatz));
    }
    return 0;
}
