/*
 * Keeps one draw history and answers date lookups, statistics and history checks from it, so
 * consecutive runs share the work.
 */
#include "generator/run_reuse.h"

#include "draws/current_draw.h"
#include "stats/moving_statistics.h"

namespace quintor {

RunReuse::RunReuse(std::vector<DrawRecord> records)
    : records_(std::move(records)),
      ordered_(inDateOrder(records_)),
      statistics_(std::make_unique<MovingStatistics>(records_)) {}

int RunReuse::drawIndexForDate(DayNumber date) const {
    return ordered_ ? drawIndexForDateInOrder(records_, date) : quintor::drawIndexForDate(records_, date);
}

// Defined here because the header only forward-declares MovingStatistics, which unique_ptr must
// see complete to delete.
RunReuse::~RunReuse() = default;

StatisticSeries RunReuse::statistic(DrawStatistic which, const StatsContext& ctx) {
    return statistics_->compute(which, ctx);
}

HistoryChecks& RunReuse::checks(DayNumber reference, DayNumber start) {
    // A rebuild destroys the old object, so references returned by earlier calls end here.
    if (!checks_ || !checks_->moveTo(reference, start)) checks_ = std::make_unique<HistoryChecks>(records_, reference, start);
    return *checks_;
}

}  // namespace quintor
