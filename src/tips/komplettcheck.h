#pragma once
// Evaluation of the whole tip list against the reference draw.
#include <array>
#include <string>
#include <vector>

#include "draws/draw_record.h"
#include "tips/prize_classes.h"
#include "tips/reduced_system.h"
#include "tips/zettelcheck.h"

namespace quintor {

struct KomplettcheckInput {
    std::vector<std::string> tipLines;  // the tip list
    DrawRecord draw;                    // the reference draw (numbers, Superzahl, lot numbers)
    std::string systemBoxText;          // the system box before the first line
    const ReducedSystemSource* systems = nullptr;
    std::string scheinnummer;           // the player's lot numbers, "0004567;1234560"
    bool playsSpiel77 = false;  // Spiel 77 ticked in the submission dialog
    bool playsSuper6 = false;  // Super 6 ticked in the submission dialog
    bool sortieren = true;              // the evaluation is switched on
    bool winSound = false;  // "Gewinn Sound spielen"
};

enum class LotColour { Unchanged, Black, Red };

// Hits 0..6, [0] lines without the Zusatzzahl, [1] with it.
using HitHistogram = std::array<std::array<long long, 2>, 7>;

// A line that cannot be a play: its entry is "ungültig" and it counts nowhere.
struct InvalidTipLine {
    int line = 0;        // 1-based, in the list as given (blank lines counted)
    std::string reason;  // German
};

inline constexpr const char* kInvalidEntry = "ungültig";

struct KomplettcheckResult {
    bool evaluated = false;  // false: evaluation off; only counters and `Statistik` were reset
    int best = 0;
    std::vector<std::string> tipLines;  // the list after cleaning: what the tip list must hold
    std::vector<std::string> entries;  // the result list, one per evaluated line ("3 + Z", "2 + S", "0")
    PrizeClassCounts counters;          // the count fields of the evaluation window
    HitHistogram statistik{};
    std::string bestHitText;            // "Max-Gewinn 4er" or empty
    std::string lotText;  // the text about the lot-number games
    LotColour lotColour = LotColour::Unchanged;
    bool playSound = false;             // a win with the sound switched on
    std::string systemBoxText;          // the system box after the evaluation: as it was before
    std::string error;                  // the line error that ended the evaluation (German)
    std::vector<InvalidTipLine> invalidLines;
};

// Removes empty and blank-only lines; a line starting with "," loses that character.
std::vector<std::string> cleanTipList(const std::vector<std::string>& lines);

// The result-list entry for one line.
std::string hitEntry(int gewinn, bool zusatz, bool super);

// The lot numbers of a text such as "1234567; 7654321;": split at ";", each part trimmed of
// blanks, empty parts skipped. The slip-number field, the evaluation and the command line all
// read lot numbers this way.
std::vector<std::string> lotNumberParts(const std::string& text);
// A lot number has exactly seven digits.
bool isLotNumber(const std::string& part);

// Lot-number check of the lot numbers in `scheinnummer` (separated by ";") against the drawn
// Spiel 77 / Super 6 numbers ("" when not known; a draw without recorded lot numbers has none).
struct LotCheck {
    std::string text;
    LotColour colour = LotColour::Unchanged;
};
LotCheck checkLotNumbers(const std::string& scheinnummer, const std::string& spiel77, const std::string& super6,
                         bool playsSpiel77, bool playsSuper6);

// `Komplettcheck`. The window resets the quota fields of classes 1..8 to the estimates
// (`EvaluationSheet::resetForEvaluation`) and then shows `counters`.
KomplettcheckResult Komplettcheck(const KomplettcheckInput& in);

}  // namespace quintor
