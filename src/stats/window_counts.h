#pragma once
// The counts behind the number frequency, the overdue numbers and the groups of consecutive
// numbers, fed one accepted draw at a time. The statistics count a whole window with them; the
// moving statistics carry them on from one window end to the next.
#include <array>
#include <vector>

#include "draws/draw_record.h"
#include "stats/statistic_series.h"

namespace quintor {

// The overdue count of values 0..N-1: each draw makes every value wait one draw longer, and the
// values drawn in it start again at 1.
template <std::size_t N>
struct WaitingDraws {
    std::array<int, N> draws{};
    void nextDraw() {
        for (auto& v : draws) ++v;
    }
    void drawn(std::size_t value) { draws[value] = 1; }
};

// How often each number 1..49 was drawn, the Zusatzzahl included.
class FrequencyCounts {
public:
    void add(const DrawRecord& r);
    // Points, range and caption; the caller sets the window start.
    StatisticSeries series() const;

private:
    std::array<int, 50> counts_{};
    int draws_ = 0;
    double crossSums_ = 0;
};

// For each number: one more than the accepted draws since it last came as a winning number or
// Zusatzzahl.
class OverdueCounts {
public:
    OverdueCounts() { counts_.draws.fill(1); }
    void add(const DrawRecord& r);
    StatisticSeries series() const;

private:
    WaitingDraws<50> counts_;
    int draws_ = 0;
};

// Groups of `size` consecutive winning numbers (2, 3 or 4), counted by their first number.
class GroupCounts {
public:
    explicit GroupCounts(int size);
    void add(const DrawRecord& r);
    StatisticSeries series() const;

private:
    int size_;
    int lastStart_, lastPoint_;
    std::array<int, 50> counts_{};
    int draws_ = 0, total_ = 0;
};

// The series of `counts` fed with the draws of `history` that `window` takes.
template <class Counts, class Window>
StatisticSeries countedSeries(const std::vector<DrawRecord>& history, const Window& window, Counts counts) {
    for (const auto& r : history)
        if (window.takes(r)) counts.add(r);
    return counts.series();
}

}  // namespace quintor
