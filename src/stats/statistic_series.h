#pragma once
// The result of one statistic: bars with their colours, the value range and the caption that the
// chart shows as the title of its horizontal axis. The generator and the Superzahl choice read the
// points by position and the two range values.
#include <string>
#include <vector>

#include "base/dates.h"
#include "draws/day_filter.h"

namespace quintor {

enum class BarColour { Default, Red, Green };

struct StatisticPoint {
    int x = 0;
    int y = 0;
    BarColour colour = BarColour::Default;
    bool operator==(const StatisticPoint&) const = default;
};

struct StatisticSeries {
    std::vector<StatisticPoint> points;
    int min = 0;  // smallest y over all points
    int max = 0;  // largest y over all points
    std::string caption;
    // Both axes follow the data; otherwise the value axis spans [min, max].
    bool automaticAxes = false;
    // Start of the statistics window after any correction; the caller writes it back to its
    // start-date picker when startCorrected is set.
    DayNumber start = 0;
    bool startCorrected = false;
    int draws = 0;  // accepted draws (lines for the tip distribution)
};

// What every draw statistic reads besides the history.
struct StatsContext {
    DayNumber reference = 0;  // end of the window, inclusive (the chosen draw date)
    DayNumber start = 0;      // start of the statistics window
    DrawDayFilter days;       // "Samstag Ziehungen" / "Mittwoch Ziehungen"
};

bool isPrimeNumber(int x);
// Red for primes, green for the others.
BarColour primeColour(int x);
const char* colourName(BarColour c);  // "red", "green", "default"

// Sets min and max from the points (0 and 0 for no points).
void updateRange(StatisticSeries& s);

}  // namespace quintor
