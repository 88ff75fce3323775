#pragma once
// Lot numbers (Losnummern): seven digits whose last digit is the slip's Superzahl. They are
// compared in all seven digits with the drawn Spiel 77 numbers and in their last six with the
// drawn Super 6 numbers. A draw whose digits of one game are all 0 has no number of that game.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "draws/draw_record.h"

namespace quintor {

using LotDigits = std::array<int, 7>;

std::string lotNumberText(const LotDigits& digits);
// Seven digits "1234567"; nullopt for any other text.
std::optional<LotDigits> lotDigitsFromText(const std::string& text);

// "Super6 und Spiel77 Option": which part of a new lot number must never have been drawn.
enum class LotNumberMode {
    Random = 0,           // "einfach per Zufall bestimmen"
    NeverDrawn = 1,       // "Losnummer noch nie gezogen"
    LastSixNeverDrawn = 2,
    LastFiveNeverDrawn = 3,
    LastFourNeverDrawn = 4,
};
inline constexpr int kLotNumberModes = 5;

// Whether `digits` counts as drawn in `record` under `mode` (1..4):
//   1: all seven digits equal the Spiel 77 number, or digits 2..7 the Super 6 number;
//   2: digits 2..7 equal those of the Spiel 77 number or the Super 6 number;
//   3, 4: the last five (four) digits equal those of the Spiel 77 or the Super 6 number.
bool lotNumberDrawnIn(const LotDigits& digits, const DrawRecord& record, int mode);

// After this many rejections the generation lowers its mode by one, never below 1.
inline constexpr int kRejectionsBeforeLowering = 1000;

struct LotGeneration {
    LotDigits digits{};
    int mode = 0;        // the mode after the generation; lower than asked after many rejections
    long rejections = 0;
};

// Digits 1..6 at random, digit 7 = `superzahl`. With a mode above 0 a candidate drawn in any
// record of `history` is rejected and replaced by new random digits 1..6.
LotGeneration generateLotNumber(int mode, int superzahl, const std::vector<DrawRecord>& history,
                                RandomGenerator& random);

// The first draw of `history` in which the lot number was drawn, the Super 6 comparison first.
struct LotSearch {
    enum class Found { Never, Super6, Spiel77 } found = Found::Never;
    DayNumber date = 0;
    std::string message;  // the German message for the user
};
LotSearch searchLotNumber(const LotDigits& digits, const std::vector<DrawRecord>& history);

}  // namespace quintor
