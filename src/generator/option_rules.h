#pragma once
// Rules that tie the option values to each other, the attempts allowed per tip, the note about the
// percentages on the tab "Statistisch" and the fixed headings and hints of the four option tabs.
// The main window binds them to its controls; nothing here knows a widget.
#include <array>
#include <string>
#include <vector>

#include "generator/option_table.h"

namespace quintor {

// A spin control as the rules see it. Ranges are inclusive.
struct SpinControl {
    int position = 0;
    int min = 0;
    int max = 0;

    // Range changes behave like the platform's spin box: a maximum below the minimum drags the
    // minimum along (and the other way round), and the position is pulled into the new range.
    void setMax(int v);
    void setMin(int v);
};

// Indexed by Value.
using SpinControls = std::array<SpinControl, kValueCount>;

enum class SpinArrow { Pressed, Released };

// Runs the coupling rule of a mouse press or release on an arrow of the spin control of `value`:
//  - pressing MaxOverlap or MaxOccurrences: MinOverlap's maximum := MaxOverlap's position (before
//    the step);
//  - releasing MinOverlap: MaxOverlap's minimum := MinOverlap's position;
//  - releasing MinEven: MinEven's maximum := 6 - MinOdd's position;
//  - releasing MinOdd: MinOdd's maximum := 6 - MinEven's position;
//  - pressing MinOdd: MinEven's maximum := 6 - MinOdd's position (before the step).
// The constant 6 holds whatever the tip size. Typed values are not rules of this kind.
// Returns the values whose range or position changed, for the view to update.
std::vector<Value> applySpinCoupling(SpinControls& spins, Value value, SpinArrow event);

// The same rules for a change of value however it came about (typed, keys, wheel, arrows):
// `spins` hold the new position of `value`, and both the press and the release rules of its
// control run on the new positions, so that MinOverlap <= MaxOverlap and MinEven + MinOdd <= 6
// hold after every change. Returns the other values whose range or position changed.
std::vector<Value> applyValueCoupling(SpinControls& spins, Value value);

// The attempts allowed per tip, from Value::AttemptsInThousands.
int attemptsPerTipFor(int attemptsInThousands);

// The note about the percentages on the tab "Statistisch" before any click on a percentage.
std::string percentNoteInitialText();
// The note after a click on FrequentPercent, RarePercent or OverduePercent at the given value;
// the initial text for any other value.
std::string percentNoteText(Value value, int percent);

// A fixed text on one of the option tabs, placed by the main window.
enum class OptionTextKind { Caption, Hint };
// The chart a clickable line opens.
enum class ChartLink { None, CrossSum, Pairs, Triples, Quadruples };

struct OptionTabText {
    const char* tab;      // "Statistisch", "Schein Optimierung", "Mathematisch", "Allgemein"
    const char* control;  // object name, e.g. "Label63", "Edit91"
    OptionTextKind kind;
    const char* text;
    ChartLink opens = ChartLink::None;
};

const std::vector<OptionTabText>& optionTabTexts();
// The text of one control, or nullptr.
const char* optionTabText(const std::string& control, OptionTextKind kind);

}  // namespace quintor
