/*
 * Scans the whole draw history for one tip line, flooring each date to a day and skipping draws
 * outside an interval open at its start and closed at its end. The first draw that gives the line
 * enough hits ends the scan with false, so true means the line passes, as it does with an empty
 * history. The records may be in any order.
 */
#include "generator/history_checks.h"

#include <cmath>

#include "generator/history_index.h"
#include "tips/zettelcheck.h"

namespace quintor {

namespace {

int hitsOf(const std::string& line, const DrawRecord& r, const ReducedSystemSource* systems) {
    // The line names its system, so the system box text plays no part.
    return Zettelcheck(line, ReferenceDraw::fromRecord(r), "Normal", systems).gewinn;
}

}  // namespace

bool secheroderfuenfer(const std::vector<DrawRecord>& history, const std::string& line, int hits,
                       DayNumber start, DayNumber reference, const DrawDayFilter& days,
                       const ReducedSystemSource* systems) {
    StatisticsWindow w{std::floor(start), std::floor(reference)};
    for (const auto& r : history) {
        double day = std::floor(r.date);
        if (!w.containsOpenStart(day) || !days.takes(day)) continue;
        if (hitsOf(line, r, systems) >= hits) return false;
    }
    return true;
}

bool kurzzeitCheck(const std::vector<DrawRecord>& history, const std::string& line, int hits, int draws,
                   DayNumber reference, bool bothWeekdays, const ReducedSystemSource* systems) {
    double end = std::floor(reference);
    // Four draws with one weekday switch give 14 days: day reference - 14 is out, reference - 13
    // is in.
    double from = end - static_cast<double>(recentPeriodDays(draws, bothWeekdays));
    for (const auto& r : history) {
        double day = std::floor(r.date);
        if (day <= from || day > end) continue;
        if (hitsOf(line, r, systems) >= hits) return false;
    }
    return true;
}

}  // namespace quintor
