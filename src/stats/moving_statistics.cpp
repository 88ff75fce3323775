/*
 * Carries counts forward while the end of a window advances, and hands other questions to
 * computeDrawStatistic. compute keeps one Counter per statistic, finds or restarts it, feeds it
 * the draws up to the new end and reads the series from it without resetting it. A Counter can be
 * carried on just as long as the start and weekday selection stay the same and the end does not go
 * back, because a draw once added cannot be taken out.
 */
#include "stats/moving_statistics.h"

#include <cmath>
#include <variant>

#include "draws/current_draw.h"
#include "stats/window.h"
#include "stats/window_counts.h"

namespace quintor {

// The counts of one statistic over the accepted draws of `history`[0 .. next).
struct MovingStatistics::Counter {
    DrawStatistic which;
    DayNumber start;
    DrawDayFilter days;
    DayNumber end = 0;
    size_t next = 0;
    std::variant<FrequencyCounts, OverdueCounts, GroupCounts> counts;

    Counter(DrawStatistic w, DayNumber s, DrawDayFilter d, std::variant<FrequencyCounts, OverdueCounts, GroupCounts> c)
        : which(w), start(s), days(d), counts(std::move(c)) {}
};

namespace {

// The default stands for Quadruples alone, since compute lets only movable statistics get this
// far.
std::variant<FrequencyCounts, OverdueCounts, GroupCounts> emptyCounts(DrawStatistic which) {
    switch (which) {
        case DrawStatistic::NumberFrequency: return FrequencyCounts{};
        case DrawStatistic::OverdueNumbers: return OverdueCounts{};
        case DrawStatistic::Pairs: return GroupCounts(2);
        case DrawStatistic::Triples: return GroupCounts(3);
        default: return GroupCounts(4);
    }
}

bool movable(DrawStatistic which) {
    switch (which) {
        case DrawStatistic::NumberFrequency:
        case DrawStatistic::OverdueNumbers:
        case DrawStatistic::Pairs:
        case DrawStatistic::Triples:
        case DrawStatistic::Quadruples: return true;
        default: return false;
    }
}

}  // namespace

// The date order is judged once, here, so the history has to keep it for as long as this object is
// used.
MovingStatistics::MovingStatistics(const std::vector<DrawRecord>& history)
    : history_(history), ordered_(inDateOrder(history)) {}

// Defined here because unique_ptr needs the complete Counter to delete it.
MovingStatistics::~MovingStatistics() = default;

StatisticSeries MovingStatistics::compute(DrawStatistic which, const StatsContext& ctx) {
    const StatisticsWindow dates = wholeDays(ctx);
    // A window that ends before its start is corrected by the number frequency; counted anew.
    if (!ordered_ || !movable(which) || dates.end < dates.start) return computeDrawStatistic(which, history_, ctx);

    Counter* c = nullptr;
    for (auto& existing : counters_)
        if (existing->which == which) c = existing.get();
    if (!c || c->start != dates.start || c->days.saturday != ctx.days.saturday ||
        c->days.wednesday != ctx.days.wednesday || dates.end < c->end) {
        auto fresh = std::make_unique<Counter>(which, dates.start, ctx.days, emptyCounts(which));
        if (c) {
            for (auto& existing : counters_)
                if (existing.get() == c) existing = std::move(fresh), c = existing.get();
        } else {
            counters_.push_back(std::move(fresh));
            c = counters_.back().get();
        }
    }

    // The draws up to the new end, in date order; earlier ones were taken or left as before.
    const bool closed = which == DrawStatistic::NumberFrequency;
    const DayWindow window{dates, closed, true, ctx.days};
    c->end = dates.end;
    std::visit(
        [&](auto& counts) {
            // next also moves past refused draws, so none is looked at twice: after an end of 100,
            // a question for 107 reads just the draws dated after 100 and up to 107.
            for (; c->next < history_.size() && history_[c->next].date <= dates.end; ++c->next)
                if (window.takes(history_[c->next])) counts.add(history_[c->next]);
        },
        c->counts);
    StatisticSeries s = std::visit([](const auto& counts) { return counts.series(); }, c->counts);
    s.start = ctx.start;
    return s;
}

}  // namespace quintor
