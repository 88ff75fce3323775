#pragma once
// The repeat tests: how many numbers of a draw come again in the first, second or third draw after
// it. Each pass puts the six numbers of one draw into the tip list as its only line and evaluates
// it against the draw `offset` places later (stepping by the weekday selection); the passes start
// from the draw shown and end when the shown draw no longer moves forward.
#include <chrono>
#include <string>
#include <vector>

#include "backtest/host.h"
#include "backtest/report.h"
#include "draws/day_filter.h"

namespace quintor {

struct RepeatTestInput {
    std::string historyPath;
    int offset = 1;             // 1, 2 or 3
    int startPosition = 0;      // the draw shown when the test starts
    DrawDayFilter days;  // "Samstag Ziehungen", "Mittwoch Ziehungen"
    std::chrono::microseconds timeSlice{10000};
};

struct RepeatTestResult {
    BacktestEnd end = BacktestEnd::Completed;
    HitCounters counters;
    std::vector<std::string> report;     // when completed
    std::vector<std::string> tipList;    // the one line of the last step
    int shownPosition = -1;              // the draw shown last
    DayNumber shownDate = 0;
};

RepeatTestResult runRepeatTest(BacktestHost& host, const RepeatTestInput& input);

// The line of a draw's six numbers: "3,11,17,28,36,44" (record order, no system code).
std::string drawNumbersLine(const DrawRecord& r);

}  // namespace quintor
