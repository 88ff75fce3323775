#pragma once
#include "base/dates.h"

namespace quintor {

// Which draws the statistics take, by "Samstag Ziehungen" and "Mittwoch Ziehungen".
// A Sunday date counts as a Saturday draw.
struct DrawDayFilter {
    bool saturday = true;  // "Samstag Ziehungen"
    bool wednesday = true;  // "Mittwoch Ziehungen"

    // Statistics rule: both on takes every record, whatever its weekday.
    bool takes(DayNumber date) const {
        if (saturday && wednesday) return true;
        int w = weekdayOf(date);
        if (saturday && (w == 7 || w == 1)) return true;
        if (wednesday && w == 4) return true;
        return false;
    }
    // Stepping rule: only deselected Saturday/Sunday or Wednesday draws are skipped.
    bool skipsWhenStepping(DayNumber date) const {
        int w = weekdayOf(date);
        if (!saturday && (w == 7 || w == 1)) return true;
        if (!wednesday && w == 4) return true;
        return false;
    }
};

// The statistics window: from its start date to the chosen draw date (inclusive).
struct StatisticsWindow {
    DayNumber start = 0;
    DayNumber end = 0;
    // When the end lies before the start, the start moves one year back from the end.
    // Returns true when it corrected the start.
    bool correctStart() {
        if (end < start) {
            start = end - 365;
            return true;
        }
        return false;
    }
    bool containsOpenStart(DayNumber d) const { return d > start && d <= end; }   // (start, end]
    bool containsClosed(DayNumber d) const { return d >= start && d <= end; }     // [start, end]
};

}  // namespace quintor
