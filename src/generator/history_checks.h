#pragma once
// The two checks of a tip line against the draw history, read draw by draw through Zettelcheck.
// The search answers the same questions from HitIndex (history_index.h); these straightforward
// versions are the yardstick the index is tested and measured against.
#include <string>
#include <vector>

#include "draws/day_filter.h"
#include "draws/draw_record.h"

namespace quintor {

struct ReducedSystemSource;

// Secheroderfuenfer: false as soon as a draw of the statistics window (start, reference] that the
// weekday selection takes gives the line `hits` or more hits; true when none does.
bool secheroderfuenfer(const std::vector<DrawRecord>& history, const std::string& line, int hits,
                       DayNumber start, DayNumber reference, const DrawDayFilter& days,
                       const ReducedSystemSource* systems);

// kurzzeitCheck: the same over the recent period (reference - days, reference], where days is
// 7 x draws with both weekday switches on, else Round(draws / 2 x 7); every draw of the period
// counts, whatever its weekday.
bool kurzzeitCheck(const std::vector<DrawRecord>& history, const std::string& line, int hits, int draws,
                   DayNumber reference, bool bothWeekdays, const ReducedSystemSource* systems);

}  // namespace quintor
