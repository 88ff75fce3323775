#pragma once
// The current draw: chosen by date or stepped to, the reference of every evaluation.
#include <array>
#include <string>
#include <vector>

#include "draws/day_filter.h"
#include "draws/draw_record.h"

namespace quintor {

std::string drawLabel(const DrawRecord& r);      // "Sa 05.04.25     3  11  17  28  36  44     S:7"
std::string crossSumLabel(const DrawRecord& r);  // "Quersumme: 139"
std::string super6Label(const DrawRecord& r);    // date, two blanks, each digit after two blanks
std::string spiel77Label(const DrawRecord& r);

// Index of the first record dated on or after `date`, else the last; -1 for an empty history.
int drawIndexForDate(const std::vector<DrawRecord>& records, DayNumber date);
// The same by bisection, for records known to be in date order.
int drawIndexForDateInOrder(const std::vector<DrawRecord>& records, DayNumber date);
bool inDateOrder(const std::vector<DrawRecord>& records);

// Previous / next record that the stepping rule does not skip. When nothing in that direction
// passes the selection, the position stays where it was before the step.
int stepPrevious(const std::vector<DrawRecord>& records, int position, const DrawDayFilter& filter);
int stepNext(const std::vector<DrawRecord>& records, int position, const DrawDayFilter& filter);

// What the main window shows for the current draw.
struct CurrentDraw {
    int position = -1;                // index in the history
    DayNumber date = 0;               // date of the shown record
    std::array<int, 6> numbers{};     // the six numbers as stored
    int zusatz = 0;                   // 0: none
    int superzahl = 0;
    std::string spiel77Zahl;          // the seven digits of Spiel 77
    std::string super6Zahl;           // the six digits of Super 6
    std::string drawLabel;            // date, numbers, Zusatzzahl and Superzahl
    std::string crossSum;             // "Quersumme: 139"
    std::string super6Label;          // date and the Super 6 digits
    std::string spiel77Label;         // date and the Spiel 77 digits
    DrawRecord record;
    bool valid() const { return position >= 0; }
};

CurrentDraw showRecord(const std::vector<DrawRecord>& records, int position);

// Draw data older than this (days between the newest stored draw and today) are out of date.
inline constexpr int kDrawsOutOfDateAfterDays = 14;
// "Ziehungsdaten veraltet: letzte Ziehung 22.07.2026" when the newest stored draw lies more than
// 14 days before `today`; empty otherwise. Shown wherever the next draw is named, so that a tip
// for a date far after the last known draw does not go unnoticed.
std::string outOfDateNotice(DayNumber newestDraw, DayNumber today);
// The same for a whole history; empty for an empty one.
std::string outOfDateNotice(const std::vector<DrawRecord>& records, DayNumber today);

}  // namespace quintor
