#pragma once
// The slip register's rules without storage: the slip dialog's date rules, which slips play a
// draw, the Superzahl suffix of tip lines, blocks of the tip list and the small statistic.
#include <array>
#include <string>
#include <vector>

#include "base/dates.h"

namespace quintor {

// Sunday..Tuesday move to the Wednesday of their week, Thursday and Friday to its Saturday.
DayNumber drawDayOfWeek(DayNumber date);
DayNumber saturdayOfWeek(DayNumber date);
// The first Wednesday on or after `day`.
DayNumber wednesdayOnOrAfter(DayNumber day);

inline constexpr const char* kNeedDrawDayMessage = "Es muss Samstag oder Mittwoch angeklickt sein";
inline constexpr const char* kNeedLotNumberMessage = "Bitte geben Sie ein gültige Losnummer ein!";
inline constexpr const char* kSlipExistsText = "Schein existiert schon! Aktualisieren?";
inline constexpr const char* kSlipExistsCaption =
    "Dieser Schein wurde schon eingetragen! Soll der Eintrag überschrieben werden?";

// The slip dialog "Spielschein-Nummern": its fields and the rules that tie the start date to the
// day boxes. `today` is passed in so that the rules are reproducible.
struct SlipForm {
    std::array<int, 7> digits{};     // the lot number, leftmost first
    std::vector<std::string> tips;   // the memo, one tip line per line, without Superzahl suffix
    DayNumber date = 0;              // start of play
    bool saturday = false;
    bool wednesday = false;
    bool spiel77 = false;
    bool super6 = false;
    bool glueck = false;
    int duration = 1;                // 0 "Dauerspiel", 1..5 "1xMal".."5xMal"
    std::string stake = "0";         // the stake field's text

    // A day picked in the calendar: moved to the draw day of its week, whose box alone is checked.
    // Picking a day is the user's explicit choice, so the box changes do not move it again.
    void pickDate(DayNumber day);
    // The day boxes set by the user or by the program; only a change of state moves the date, and
    // only when the date then falls on no ticked day: ticking moves it to the next ticked day
    // after it; unticking "Samstag" under "Mittwoch" moves it to the first Wednesday on or after
    // today, unticking "Mittwoch" under "Samstag" to the Saturday of its week.
    void setSaturday(bool checked, DayNumber today);
    void setWednesday(bool checked, DayNumber today);
    bool onTickedDay() const;

    // The messages that refuse OK, in the order they are shown; empty when the slip may be recorded.
    std::vector<std::string> refusals() const;

    std::string lotNumber() const;          // the seven digits joined
    // Fills the digits from the right; missing leading digits are 0, other characters count as 0.
    void setLotNumber(const std::string& lot);
    // 2 with both day boxes checked, otherwise 1 (the "Tipp eintragen" path).
    int saMi() const { return saturday && wednesday ? 2 : 1; }

private:
    void moveToNextTickedDay();
};

// A slip plays the draw on `drawDate` (a Sunday date counts as the Saturday before it).
bool isSlipActive(DayNumber start, int duration, int saMi, DayNumber drawDate);

// Everything from the first ":S" to the end removed.
std::string stripSuperzahlSuffix(const std::string& line);
bool hasSuperzahlSuffix(const std::string& line);
// The line with its suffix replaced by ":S" and `digit`.
std::string withSuperzahlSuffix(const std::string& line, char digit);
// The Superzahl of a lot number: its last character ('\0' for an empty text).
char lotSuperzahl(const std::string& lot);
// A recorded line as it goes into the tip list: a line without suffix gets the lot number's
// (a line without a system code is a normal row and gets ":Normal" before it).
std::string lineForTipList(const std::string& line, const std::string& lot);

// Block k of the tip list with `perSlip` lines per slip (lines past the end are absent).
std::vector<std::string> blockLines(const std::vector<std::string>& tipList, int perSlip, int k);
// How many blocks "Tipps Gesamt" makes: k runs while k * perSlip < total.
int blockCount(int total, int perSlip);
// The block that holds `selectedLine` (the first block when none is selected, -1).
int blockOfLine(int selectedLine, int perSlip);

// "Tipps" of a slip: lines separated by CR LF (LF and CR alone are accepted); a trailing line
// end does not make an empty last line.
std::vector<std::string> splitTipps(const std::string& tipps);
std::string joinTipps(const std::vector<std::string>& lines);

// Texts of "Kleine Statistik" for stakes E and winnings G.
struct SmallStatistic {
    std::string einsatz;   // "120,00 €"
    std::string gewonnen;  // "30,00 €"
    std::string quote;     // "25,00%", " - %" without stakes
};
SmallStatistic smallStatistic(double stakes, double winnings);

}  // namespace quintor
