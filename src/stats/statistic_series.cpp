/*
 * Derives bar colours from a primality test and the value range from the finished points, so
 * updateRange has to run after the last point is added.
 */
#include "stats/statistic_series.h"

#include <algorithm>

namespace quintor {

bool isPrimeNumber(int x) {
    if (x < 2) return false;
    // Divisors up to the square root are enough: 49 is found composite at 7, the last one tried.
    for (int d = 2; d * d <= x; ++d)
        if (x % d == 0) return false;
    return true;
}

BarColour primeColour(int x) { return isPrimeNumber(x) ? BarColour::Red : BarColour::Green; }

const char* colourName(BarColour c) {
    switch (c) {
        case BarColour::Red: return "red";
        case BarColour::Green: return "green";
        case BarColour::Default: break;
    }
    return "default";
}

void updateRange(StatisticSeries& s) {
    if (s.points.empty()) {
        s.min = s.max = 0;
        return;
    }
    auto [lo, hi] = std::minmax_element(s.points.begin(), s.points.end(),
                                        [](const StatisticPoint& a, const StatisticPoint& b) { return a.y < b.y; });
    s.min = lo->y;
    s.max = hi->y;
}

}  // namespace quintor
