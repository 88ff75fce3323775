#pragma once
// Statistics over the draw history, each producing the series of one bar chart.
//
// Window forms: "(start, end]" takes draws after the start date and not after the reference date,
// "[start, end]" also takes a draw on the start date. Unless noted, the weekday selection of the
// context applies. With no accepted draw, captions leave out the average or percentage they would
// otherwise show (it is undefined), e.g. "Zahlenverteilung     Ziehungen: 0".
#include <string>
#include <vector>

#include "draws/draw_record.h"
#include "stats/statistic_series.h"

namespace quintor {

// How often each number 1..49 was drawn, the Zusatzzahl included; window [start, end].
// A reference date before the start moves the start to reference − 365 days (see series.start).
// Red/green bars, range [min, max].
StatisticSeries numberFrequency(const std::vector<DrawRecord>& history, const StatsContext& ctx);

// Histogram of the cross sums of the six numbers, from the smallest to the largest sum seen;
// window (start, end]; default colour; both axes automatic.
StatisticSeries crossSums(const std::vector<DrawRecord>& history, const StatsContext& ctx);

// Consecutive groups among the six winning numbers, counted by their first number; a draw with
// 7, 8, 9 counts for the pairs 7-8 and 8-9 and the triple 7-8-9. The Zusatzzahl never forms a
// group. Window (start, end]. Points x = 1..48 (pairs), 1..47 (triples), 1..49 (quadruples).
StatisticSeries pairStatistic(const std::vector<DrawRecord>& history, const StatsContext& ctx);
StatisticSeries tripleStatistic(const std::vector<DrawRecord>& history, const StatsContext& ctx);
StatisticSeries quadrupleStatistic(const std::vector<DrawRecord>& history, const StatsContext& ctx);

// For each number 1..49: one more than the accepted draws since it last occurred as a winning
// number or Zusatzzahl (1 = drawn in the newest accepted draw). Window (start, end]; red/green.
StatisticSeries overdueNumbers(const std::vector<DrawRecord>& history, const StatsContext& ctx);

// How often each Superzahl 0..9 was drawn. Only Saturday-dated draws from 07.12.1991 and
// Wednesday-dated draws from 01.12.1995 (or from the start date when later) up to the reference
// date count, each by its own weekday box; a Sunday-dated draw never counts here.
StatisticSeries superzahlFrequency(const std::vector<DrawRecord>& history, const StatsContext& ctx);

// For each Superzahl 0..9: one more than the draws since it was last drawn (the number of draws
// for a digit never drawn). Window (max(01.08.1995, start), end] with the weekday selection.
StatisticSeries superzahlOverdue(const std::vector<DrawRecord>& history, const StatsContext& ctx);

// How many draws had exactly k = 0..6 primes / odd / even numbers among their six numbers.
// Window (start, end].
StatisticSeries primesPerDraw(const std::vector<DrawRecord>& history, const StatsContext& ctx);
StatisticSeries oddPerDraw(const std::vector<DrawRecord>& history, const StatsContext& ctx);
StatisticSeries evenPerDraw(const std::vector<DrawRecord>& history, const StatsContext& ctx);

enum class DrawStatistic {
    NumberFrequency,
    CrossSums,
    Pairs,
    Triples,
    Quadruples,
    OverdueNumbers,
    SuperzahlFrequency,
    SuperzahlOverdue,
    PrimesPerDraw,
    OddPerDraw,
    EvenPerDraw,
};

StatisticSeries computeDrawStatistic(DrawStatistic which, const std::vector<DrawRecord>& history,
                                     const StatsContext& ctx);

}  // namespace quintor
