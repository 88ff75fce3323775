#include "backtest/repeat_test.h"

#include <algorithm>

#include "draws/current_draw.h"
#include "tips/komplettcheck.h"

namespace quintor {

std::string drawNumbersLine(const DrawRecord& r) {
    std::string line;
    for (size_t i = 0; i < r.numbers.size(); ++i) line += (i ? "," : "") + std::to_string(r.numbers[i]);
    return line;
}

RepeatTestResult runRepeatTest(BacktestHost& host, const RepeatTestInput& in) {
    RepeatTestResult result;
    HistoryLoad history;
    if (!loadTestHistory(host, in.historyPath, history)) {
        result.end = BacktestEnd::NoHistory;
        return result;
    }
    const std::vector<DrawRecord>& records = history.records;
    const int last = static_cast<int>(records.size()) - 1;
    int pos = std::clamp(in.startPosition, 0, last);
    const int offset = std::clamp(in.offset, 1, 3);

    // The numbers of the draw at `pos` against the draw `offset` steps later; `pos` ends there.
    // The line names no system, so it is read as one row of six whatever the system box shows.
    auto testFrom = [&](int& p) {
        result.tipList = {drawNumbersLine(records[static_cast<size_t>(p)])};
        for (int i = 0; i < offset; ++i) p = stepNext(records, p, in.days);
        KomplettcheckInput k;
        k.tipLines = result.tipList;
        k.draw = records[static_cast<size_t>(p)];
        k.systemBoxText = "Normal";
        return Komplettcheck(k).statistik;
    };

    DayNumber previous = records[static_cast<size_t>(pos)].date;
    HitHistogram tally = testFrom(pos);
    DayNumber current = records[static_cast<size_t>(pos)].date;
    ProgressPacer pacer(host, in.timeSlice);
    // Passes go on while the shown draw moves forward. (A further rule goes on while the last pass
    // lies more than 14 days before today; the draw does not move any more then, so it would count
    // the same step again and again, without end.)
    while (current > previous) {
        previous = current;
        result.counters.add(tally, current);
        for (int i = 1; i < offset; ++i) pos = stepPrevious(records, pos, in.days);
        tally = testFrom(pos);
        current = records[static_cast<size_t>(pos)].date;

        if (pacer.stopAfter(result.counters.passes, current)) {
            result.end = BacktestEnd::Stopped;
            break;
        }
    }
    result.shownPosition = pos;
    result.shownDate = records[static_cast<size_t>(pos)].date;
    if (result.end == BacktestEnd::Completed) result.report = reportLines(repeatTestTitle(offset), result.counters);
    return result;
}

}  // namespace quintor
