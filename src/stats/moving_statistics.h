#pragma once
// Draw statistics for a window whose end moves forward from one question to the next (the
// generator runs of the historical analysis): the counts are carried on draw by draw instead of
// counted over the whole history again. Each answer equals computeDrawStatistic for the same
// window; any other question (another start or weekday selection, an earlier end, a history not
// in date order) is answered by counting anew.
#include <memory>
#include <vector>

#include "stats/draw_statistics.h"

namespace quintor {

class MovingStatistics {
public:
    // `history` must outlive this object.
    explicit MovingStatistics(const std::vector<DrawRecord>& history);
    ~MovingStatistics();
    StatisticSeries compute(DrawStatistic which, const StatsContext& ctx);

private:
    struct Counter;
    const std::vector<DrawRecord>& history_;
    bool ordered_ = false;
    std::vector<std::unique_ptr<Counter>> counters_;
};

}  // namespace quintor
