#pragma once
// Rules that tie the option spin controls to each other, the attempts limit LaufMax, the note
// Label76 and the fixed headings and hints of the four option tabs. The main window binds them
// to its controls; nothing here knows a widget.
#include <array>
#include <string>
#include <vector>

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

// Indexed by the UpDown number 1..24; index 0 is unused.
using SpinControls = std::array<SpinControl, 25>;

enum class SpinArrow { Pressed, Released };

// Runs the coupling rule of a mouse press or release on an arrow of UpDown<updown>:
//  - pressing UpDown3 or UpDown24: UpDown1's maximum := UpDown3's position (before the step);
//  - releasing UpDown1: UpDown3's minimum := UpDown1's position;
//  - releasing UpDown16: UpDown16's maximum := 6 - UpDown17's position;
//  - releasing UpDown17: UpDown17's maximum := 6 - UpDown16's position;
//  - pressing UpDown17: UpDown16's maximum := 6 - UpDown17's position (before the step).
// The constant 6 holds whatever the tip size. Typed values are not rules of this kind.
// Returns the UpDown numbers whose range or position changed, for the view to update.
std::vector<int> applySpinCoupling(SpinControls& spins, int updown, SpinArrow event);

// LaufMax, the attempts allowed per tip: UpDown7 counts thousands.
int laufMaxFor(int upDown7Position);

// Label76 on the tab "Statistisch" before any click on a percentage spin control.
std::string label76InitialText();
// Label76 after a click on UpDown12, UpDown14 or UpDown13 at the given value; the initial text
// for any other control.
std::string label76ClickText(int updown, int value);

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
