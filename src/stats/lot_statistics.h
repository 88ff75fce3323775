#pragma once
// Digit statistics of the lot numbers (Super 6, Spiel 77) and the distribution of the tip list.
#include <string>
#include <vector>

#include "draws/draw_record.h"
#include "stats/statistic_series.h"

namespace quintor {

enum class DigitView {
    HowOften,     // "wie oft": how often each digit occurred
    Outstanding,  // "ausstehend": for how many draws each digit has been absent
};

// Digits 0..9 at one position (1..6 for Super 6, 1..7 for Spiel 77) or, with the position one
// past the last (7 resp. 8), at all positions together; a digit occurring twice in one lot
// number counts twice. Window [start, end] without weekday selection; a reference date before
// the start moves the start to reference − 365 days (see series.start). Draws whose lot number
// of that lottery was not recorded (all digits 0) are skipped. Green bars, range [min, max].
// A position outside the range yields an empty series with a German caption saying so.
StatisticSeries superSixDigits(const std::vector<DrawRecord>& history, const StatsContext& ctx, int zahlPos,
                               DigitView view);
StatisticSeries spiel77Digits(const std::vector<DrawRecord>& history, const StatsContext& ctx, int zahlPos,
                              DigitView view);

// How often each number 1..49 occurs in the tip lines. Per line only the part before the first
// ":" counts; a piece that is not a whole number ends that line; whole numbers outside 1..49 have
// no bar and are passed over. Red/green bars, range [min, max].
StatisticSeries tipDistribution(const std::vector<std::string>& tipLines);

}  // namespace quintor
