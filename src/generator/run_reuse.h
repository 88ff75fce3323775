#pragma once
// What consecutive generator runs over one draw history share when each run's reference date lies
// on or after the one before (the historical analysis runs one for every draw, moving forward):
// the history read once, the statistics of the window moved forward with the reference date
// instead of counted anew, and the subset indexes of the checks against the statistics window
// extended draw by draw. Every run gives the same tips as a run that starts from nothing.
#include <memory>
#include <vector>

#include "draws/draw_record.h"
#include "generator/history_index.h"
#include "stats/draw_statistics.h"

namespace quintor {

class MovingStatistics;

class RunReuse {
public:
    explicit RunReuse(std::vector<DrawRecord> records);
    ~RunReuse();

    const std::vector<DrawRecord>& records() const { return records_; }
    // drawIndexForDate over the records, by bisection when they are in date order.
    int drawIndexForDate(DayNumber date) const;
    // The statistic as computeDrawStatistic gives it for this window.
    StatisticSeries statistic(DrawStatistic which, const StatsContext& ctx);
    // The checks of a run with this reference date and statistics window start.
    HistoryChecks& checks(DayNumber reference, DayNumber start);

private:
    std::vector<DrawRecord> records_;
    bool ordered_;
    std::unique_ptr<MovingStatistics> statistics_;
    std::unique_ptr<HistoryChecks> checks_;
};

}  // namespace quintor
