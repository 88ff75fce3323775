// Pairs, triples and quadruples of consecutive numbers.
#include <array>
#include <string>

#include "stats/draw_statistics.h"
#include "stats/window.h"
#include "stats/window_counts.h"

namespace quintor {

namespace {

struct GroupCaption {
    const char* found;   // " Paare gefunden! ..."
    const char* times;   // between the two y5
    const char* tail;
};

const GroupCaption& captionFor(int size) {
    static const GroupCaption pairs{" Paare gefunden! Häufigkeit = 1.Zahl des Paares (", "*5 => ", "* 5 und 6 enthalten)"};
    static const GroupCaption triples{" Dreier gefunden! Häufigkeit = 1.Zahl des Dreiers (", " x 5 => ", " x 5-6-7)"};
    static const GroupCaption quadruples{" Vierer gefunden! Häufigkeit = 1.Zahl des Vierers (", "x 5 => ", "x 5-6-7-8)"};
    return size == 2 ? pairs : size == 3 ? triples : quadruples;
}

// The numbers of a draw as the evaluation of a line reads them: 1..63 (a damaged record may hold
// more than 49), a number written twice counting once.
std::uint64_t winningMask(const DrawRecord& r) {
    std::uint64_t m = 0;
    for (int v : r.numbers)
        if (v >= 1 && v <= 63) m |= std::uint64_t{1} << v;
    return m;
}

StatisticSeries groupStatistic(const std::vector<DrawRecord>& history, const StatsContext& ctx, int size) {
    StatisticSeries s = countedSeries(history, openStartWindow(ctx), GroupCounts(size));
    s.start = ctx.start;
    return s;
}

}  // namespace

// Starts 1..48 for pairs and 1..47 for triples and quadruples (47-48-49-50 can never count);
// points run to 48, 47 and 49.
GroupCounts::GroupCounts(int size)
    : size_(size), lastStart_(size == 2 ? 48 : 47), lastPoint_(size == 2 ? 48 : size == 3 ? 47 : 49) {}

void GroupCounts::add(const DrawRecord& r) {
    // A group counts exactly when all its numbers are among the six winning numbers; the
    // Zusatzzahl never forms a group.
    const std::uint64_t drawn = winningMask(r);
    const std::uint64_t group = (std::uint64_t{1} << size_) - 1;
    for (int x = 1; x <= lastStart_; ++x) {
        if (((drawn >> x) & group) == group) {
            ++counts_[static_cast<std::size_t>(x)];
            ++total_;
        }
    }
    ++draws_;
}

StatisticSeries GroupCounts::series() const {
    const GroupCaption& text = captionFor(size_);
    StatisticSeries s;
    for (int x = 1; x <= lastPoint_; ++x) s.points.push_back({x, counts_[static_cast<std::size_t>(x)], BarColour::Default});
    updateRange(s);
    const std::string y5 = std::to_string(s.points[4].y);
    s.caption = "Bei " + std::to_string(draws_) + " Ziehungen wurden " + std::to_string(total_) + text.found + y5 +
                text.times + y5 + text.tail;
    s.draws = draws_;
    return s;
}

StatisticSeries pairStatistic(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    return groupStatistic(history, ctx, 2);
}

StatisticSeries tripleStatistic(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    return groupStatistic(history, ctx, 3);
}

StatisticSeries quadrupleStatistic(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    return groupStatistic(history, ctx, 4);
}

}  // namespace quintor
