#pragma once
// The choice of the system for new tips: "Zahlen pro Tipp" and the system box.
#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "tips/reduced_system.h"

namespace quintor {

// What `chooseSystem` leaves behind.
struct SystemChoice {
    // The rows per tip of a system with more than one ("28 Tippreihen pro Tipp!"); nullopt for
    // "Normal". A choice always clears the best hit shown before it.
    std::optional<std::string> rowsText;
    int reihen = 0;                     // rows of six per tip of the chosen system (1 for "Normal")
    // German message when the rows of a reduced system could not be loaded (the system then
    // has no rows); the window shows it.
    std::string loadError;
    bool evaluateList = false;  // a reduced system was chosen: evaluate the whole list again
};

SystemChoice chooseSystem(const std::string& boxText, int numbersPerTip, const ReducedSystemSource& systems);

// What `systemBoxState` leaves behind, including the `chooseSystem` it runs at its end.
struct SystemBoxState {
    std::vector<std::string> entries;  // the box's list
    bool enabled = false;
    std::string text;                  // first entry, or empty
    // What the click tells the user: the rows per tip of the chosen system, else "Wählen Sie
    // Ihre Spielsystem", or that there is no system for that many numbers.
    std::string message;
    SystemChoice choice;
    int tipsPerSlip = 1;  // "Tipps pro Schein" after the click
    int tipsPerSlipMax = 14;
    bool printEnabled = false;  // the button "drucken": normal slips only
    std::optional<DayNumber> startDate;  // new start of the statistics window when it had to move
};

// `numbersPerTip`: "Zahlen pro Tipp"; `tipsPerSlip`: "Tipps pro Schein"; `endDate`: the chosen
// draw date; `startDate`: the start of the statistics window.
SystemBoxState systemBoxState(int numbersPerTip, int tipsPerSlip, DayNumber endDate, DayNumber startDate,
                             const ReducedSystemSource& systems);

}  // namespace quintor
