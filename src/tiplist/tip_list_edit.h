#pragma once
// Editing the tip list of the tab "Lottotipp" by hand: adding, changing and deleting lines, the
// slip and tip of the selected line, and the slip numbers whose lot numbers are evaluated.
//
// The list is the workspace's; the operations change it in place and return the line to select.
// A selection of -1 means none. After each change the list is evaluated through `evaluate`.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/prompts.h"
#include "base/random.h"
#include "generator/number_choice.h"

namespace quintor {

// Slip and tip of line `index` (from 0) with `tipsPerSlip` tips per slip, both counted from 1.
struct SlipPosition {
    int slip = 0;
    int tip = 0;
};
SlipPosition slipPositionOf(int index, int tipsPerSlip);
// The captions of the position labels: "2.Schein" and "1.Tipp"; both empty without a selection.
std::string slipCaption(int index, int tipsPerSlip);
std::string tipCaption(int index, int tipsPerSlip);

// Writes a tip line from the numbers that were picked or read: the numbers 1..49 ascending with
// two digits, duplicates once, at most 26 (the lowest), ":" and the code the system box gives,
// and ":S" with the Superzahl when there is one. nullopt when no number is left.
std::optional<std::string> writeTipLine(const std::vector<int>& numbers, const std::string& systemBoxText,
                                        std::optional<int> superzahl);
// The code a system box text gives for a line of `count` numbers: "Vollsystem" -> "007".."013"
// (a single row of six is "Normal", other counts have none); otherwise the text behind the first
// ":" ("VEW:609" -> "609"), or the whole text when it has none ("Normal").
std::string codeFromSystemBox(const std::string& systemBoxText, int count);

// The numbers of a line as the number-choice dialog shows them, in the order written: 0 is kept
// (the dialog skips it), a text that is not a whole number becomes -1, which ends the ticking.
std::vector<int> numbersForPick(const std::string& line);

// What the edit needs around the list.
struct TipEditContext {
    Prompts& ask;
    NumberChoice& choice;          // the shared number-choice dialog's state
    NumberChoiceDialog& dialog;    // shows it modally
    RandomGenerator& random;       // Superzahl proposal
    int numbersPerTip = 6;         // "Zahlen pro Tipp"
    std::string systemBoxText = "Normal";  // in and out: reading a line sets it to the line's system
    std::function<void()> evaluate;        // the list evaluation; may clean the list
};

inline constexpr const char* kChooseTipFirst = "Wählen Sie zuerst einen Tipp aus";

// Edits the selected line with the number choice in pick mode and the Superzahl question.
// Returns the line to select afterwards.
int editTip(TipEditContext& ctx, std::vector<std::string>& lines, int selected);
// Inserts an empty line behind the selected one (at the end without a selection) and edits it;
// a cancelled edit removes it again.
int addTip(TipEditContext& ctx, std::vector<std::string>& lines, int selected);
// Removes the selected line and evaluates; the line that moves up into its place is selected
// (the new last line when the last was removed). Without a selection nothing happens.
int deleteTip(std::vector<std::string>& lines, int selected, const std::function<void()>& evaluate);
// Asks "Tipps löschen?"; on yes both lists are cleared. Returns whether they were.
bool deleteAllTips(Prompts& ask, std::vector<std::string>& lines, std::vector<std::string>& results);

// The slip numbers: lot numbers of seven digits separated by ";". Asks with the current text as
// prompt and default; returns the new text. An empty answer gives back the placeholder
// "Scheinnummer"; an answer with a part that is not a lot number is refused with a message and
// the current text stays.
std::string enterSlipNumbers(Prompts& ask, const std::string& current);
inline constexpr const char* kSlipNumberPlaceholder = "Scheinnummer";

}  // namespace quintor
