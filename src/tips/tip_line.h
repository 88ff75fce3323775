#pragma once
// The text form of one tip or system: "03,11,17,28,36,44:Normal", "02,05,09,14,21,27,33,40:008",
// "01,04,08,12,19,23,30,35,41,47:610:S3".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/textfile.h"

namespace quintor {

inline constexpr int kMaxTipNumbers = 26;
inline constexpr int kNoSuperzahl = 99;

// What reading a line yields, before any evaluation.
struct TipLine {
    // `TippZahl`[1..`Ende_Zahl`]: the number texts in line order, blanks around them removed.
    // A text need not be a whole number ("" for ",,", "x7" for a typing error).
    std::vector<std::string> numbers;
    // True when the line names its system (it contains ":"); `code` is then the text after the
    // first ":" without the ":S" part (`vewsystem`).
    bool hasCode = false;
    std::string code;
    int superzahl = kNoSuperzahl;  // 0..9, or kNoSuperzahl

    int count() const { return static_cast<int>(numbers.size()); }  // `Ende_Zahl`
    // Number text of position p (1-based); "0" beyond the line's numbers, up to position 26.
    std::string numberText(int p) const;
    // Number of position p as a whole number; nullopt when the text is not one (or p is beyond).
    std::optional<int> numberValue(int p) const;
    bool hasSuperzahl() const { return superzahl != kNoSuperzahl; }
};

// Reads a line as the evaluation does: blanks around the numbers are tolerated, a leading ","
// is ignored, numbers after the 26th are dropped. Never fails; what cannot be read stays as text.
TipLine parseTipLine(std::string_view text);

// The system-box text a line's code stands for: "Normal" and "Vollsystem" as they are,
// "007".."013" give "Vollsystem", any other code c gives "VEW:" + c.
std::string systemBoxTextForCode(const std::string& code);

// Code to write for a new tip of `count` numbers under the system-box text:
// "Normal" -> "Normal", "Vollsystem" -> "008" for 8 numbers, "VEW:610" -> "610".
std::string codeForSystemBox(const std::string& systemBoxText, int count);

// Writes a line: two-digit numbers joined by ",", ":" + code, then ":S" + digit when given.
std::string formatTipLine(const std::vector<int>& numbers, const std::string& code,
                          std::optional<int> superzahl = std::nullopt);

// Full-system codes "007".."013" (and "Vollsystem"); the nine reduced-system codes.
bool isFullSystemCode(const std::string& code);
bool isReducedSystemCode(const std::string& code);
const std::vector<std::string>& reducedSystemCodes();
// How many numbers a reduced system of this code plays (610 -> 10, 712 -> 12); 0 when unknown.
int reducedSystemSize(const std::string& code);

// Binomial coefficient; 0 when b > a or b < 0.
long long binomial(int a, int b);

// Entries of the system box for a count of numbers per tip; empty when no system fits.
std::vector<std::string> systemBoxEntries(int numbersPerTip);
// Why a system text given from outside (a command line, a settings file) cannot stand in the
// system box: it must be one of the box's entries for some count of numbers per tip, and for
// `numbersPerTip` when that is not 0. Empty when it can; otherwise a German sentence.
std::string systemTextProblem(const std::string& text, int numbersPerTip = 0);

// Why a line cannot be a play under its system (its own code, else `systemBoxText`): a normal
// row has exactly six numbers, a full system 7 to 13 matching its code, a reduced system the count
// of its code; every number a whole number 1 to 49, none twice; a known code; a Superzahl 0 to 9.
// Empty when the line is a valid play; otherwise a German reason.
std::string invalidPlayReason(const TipLine& line, const std::string& systemBoxText);

}  // namespace quintor
