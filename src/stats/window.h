#pragma once
// The date window and weekday selection that one statistic applies to each record.
#include <cmath>

#include "draws/day_filter.h"
#include "draws/draw_record.h"
#include "stats/statistic_series.h"

namespace quintor {

struct DayWindow {
    StatisticsWindow dates;
    bool includesStart = false;
    bool weekdayRule = true;
    DrawDayFilter days;

    bool takes(const DrawRecord& r) const {
        if (!(includesStart ? dates.containsClosed(r.date) : dates.containsOpenStart(r.date))) return false;
        return !weekdayRule || days.takes(r.date);
    }
};

// The pickers select whole days; a time of day on them must not shift the window.
inline StatisticsWindow wholeDays(const StatsContext& ctx) {
    return StatisticsWindow{std::floor(ctx.start), std::floor(ctx.reference)};
}

// (start, end] with the weekday selection.
inline DayWindow openStartWindow(const StatsContext& ctx) { return DayWindow{wholeDays(ctx), false, true, ctx.days}; }

struct CorrectedWindow {
    DayWindow window;
    DayNumber start = 0;  // what the start-date picker holds afterwards
    bool corrected = false;
};

// [start, end]; a reference date before the start first moves the start to reference - 365 days.
inline CorrectedWindow correctedClosedWindow(const StatsContext& ctx, bool weekdayRule = true) {
    CorrectedWindow cw;
    cw.window = DayWindow{wholeDays(ctx), true, weekdayRule, ctx.days};
    cw.corrected = cw.window.dates.correctStart();
    cw.start = cw.corrected ? cw.window.dates.start : ctx.start;
    return cw;
}

}  // namespace quintor
