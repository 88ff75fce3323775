/*
 * Prepares three back-tests as jobs and brings their results into the workspace. Each prepare
 * function asks its questions and copies what the test needs into an input; the job's `work` runs
 * the test on that input and stores a shared result, and its `finish` then moves the result into
 * the workspace. An empty optional means that nothing is to be run. The historical analysis and
 * the repeat test end in a written report, the tip search does not.
 */
#include "app/backtest_actions.h"

#include <utility>

#include "backtest/historical_analysis.h"
#include "backtest/repeat_test.h"
#include "backtest/tip_search.h"
#include "draws/history_file.h"
#include "generator/options.h"

namespace quintor {

const char* const kBacktestStoppedText = "Der Test wurde abgebrochen; es wurde kein Bericht geschrieben.";

namespace {

// The history the back-tests read; a missing, damaged or empty file is reported.
bool historyUsable(Workspace& ws, Prompts& ask) {
    // No value means the read failed, which is left to readHistory; the message here is for a
    // history that was read but holds no draws.
    auto records = ws.readHistory(ask);
    if (records && records->empty()) ask.message(kEmptyHistoryText);
    return records && !records->empty();
}

// Only a completed test writes its report. A stopped one leaves its notice in the status, and a
// failed write shows the error and leaves `reportPath` empty.
BacktestOutcome finish(Workspace& ws, Prompts& ask, BacktestEnd end, const std::vector<std::string>& report) {
    BacktestOutcome o;
    o.end = end;
    o.asked = true;
    if (end == BacktestEnd::Stopped) ws.status.detail = kBacktestStoppedText;
    if (end != BacktestEnd::Completed) return o;
    std::string error;
    if (writeReport(ws.home, report, &error)) o.reportPath = ws.home + kReportFileName;
    else ask.message(error);
    return o;
}

// Shows the draw for `date` and evaluates the list the test left against it, in the workspace;
// the window then shows both.
void showDrawFor(Workspace& ws, Prompts& ask, DayNumber date) {
    ws.chosenDrawDate = date;
    // The window's callback is taken out while the draw is shown and put back before the
    // evaluation, so the list is evaluated by the one call at the end.
    auto windowEvaluation = std::exchange(ws.evaluateList, nullptr);
    ws.showDrawForChosenDate(ask);
    ws.evaluateList = windowEvaluation;
    ws.evaluateTipList();
}

}  // namespace

std::optional<BacktestJob> prepareHistoricalAnalysis(Workspace& ws, Prompts& ask, RandomGenerator& random) {
    if (!historyUsable(ws, ask)) return std::nullopt;
    // Read before the draw is shown, so the analysis gets this date even if showing the draw
    // changes the chosen one.
    const DayNumber chosen = ws.chosenDrawDate;
    ws.showDrawForChosenDate(ask);
    auto lucky = askAnalysisLuckyNumber(ask, random);
    if (!lucky) return std::nullopt;
    ws.status.detail = luckyNumberStatus(*lucky);

    AnalysisInput in;
    in.historyPath = ws.historyPath();
    in.options = GeneratorOptions::from(ws.settings, ws.days.saturday, ws.days.wednesday, ws.clearBeforeRun,
                                        ws.systemText);
    in.chosenDate = chosen;
    in.statisticsStart = ws.settings.statisticsStart;
    in.today = today();
    in.luckyNumber = *lucky;
    in.onlyAfterHit = ws.settings.flag(Switch::RecomputeOnlyAfterThree);
    in.tipList = ws.tipList;
    in.systems = &ws.systems();
    // Copying the input copies only this pointer and the one to the systems: both objects must
    // outlive the job.
    in.random = &random;
    auto result = std::make_shared<AnalysisResult>();
    BacktestJob job;
    job.work = [in, result](BacktestHost& host) { *result = runHistoricalAnalysis(host, in); };
    job.finish = [result](Workspace& ws, Prompts& ask) -> BacktestOutcome {
        const AnalysisResult& r = *result;
        // Without a history the workspace keeps its tip list, system text and statistics start.
        if (r.end == BacktestEnd::NoHistory) return {};
        ws.tipList = r.tipList;
        ws.systemText = r.systemText;
        ws.settings.statisticsStart = r.statisticsStart;
        if (!r.runMessage.empty()) ws.status.detail = r.runMessage;
        showDrawFor(ws, ask, r.shownDate);
        return finish(ws, ask, r.end, r.report);
    };
    return job;
}

std::optional<BacktestJob> prepareRepeatTest(Workspace& ws, int offset, Prompts& ask) {
    if (!historyUsable(ws, ask)) return std::nullopt;
    RepeatTestInput in;
    in.historyPath = ws.historyPath();
    in.offset = offset;
    // The start position comes from the current draw, so one has to be shown first.
    if (!ws.current.valid()) ws.showDrawForChosenDate(ask);
    in.startPosition = ws.current.position;
    in.days = ws.days;
    auto result = std::make_shared<RepeatTestResult>();
    BacktestJob job;
    job.work = [in, result](BacktestHost& host) { *result = runRepeatTest(host, in); };
    job.finish = [result](Workspace& ws, Prompts& ask) -> BacktestOutcome {
        const RepeatTestResult& r = *result;
        if (r.end == BacktestEnd::NoHistory) return {};
        ws.tipList = r.tipList;
        showDrawFor(ws, ask, r.shownDate);
        return finish(ws, ask, r.end, r.report);
    };
    return job;
}

std::optional<BacktestJob> prepareTipSearch(Workspace& ws, Prompts& ask) {
    // Unlike the other two tests, this one accepts a history that was read but is empty.
    auto threshold = askTipSearchThreshold(ask);
    if (!threshold) return std::nullopt;
    auto records = ws.readHistory(ask);
    if (!records) return std::nullopt;
    TipSearchInput in;
    in.historyPath = ws.historyPath();
    in.tipList = ws.tipList;
    in.systemText = ws.systemText;
    in.systems = &ws.systems();
    in.threshold = *threshold;
    in.statisticsStart = ws.settings.statisticsStart;
    in.chosenDate = ws.chosenDrawDate;
    in.days = ws.days;
    auto result = std::make_shared<TipSearchResult>();
    BacktestJob job;
    job.work = [in, result](BacktestHost& host) { *result = runTipSearch(host, in); };
    // The records read at preparation travel with the job, because `lastPosition` is looked up in
    // them.
    job.finish = [result, records = std::move(*records)](Workspace& ws, Prompts&) -> BacktestOutcome {
        const TipSearchResult& r = *result;
        BacktestOutcome o;
        o.end = r.end;
        o.asked = true;
        if (r.end == BacktestEnd::NoHistory) return o;
        ws.tipList = r.tipList;
        ws.systemText = r.systemText;
        // The draw examined last becomes the current draw; the chosen date stays.
        if (r.lastPosition >= 0 && r.lastPosition < static_cast<int>(records.size())) {
            // With ten records the positions 0 to 9 get here; -1 or 10 leaves the current draw as
            // it is.
            ws.current = showRecord(records, r.lastPosition);
            ws.evaluateTipList();
        }
        if (r.end == BacktestEnd::Stopped) ws.status.detail = kBacktestStoppedText;
        return o;
    };
    return job;
}

// `finish` reads what `work` has stored, so the order is fixed. Without a job the outcome is a
// default one.
BacktestOutcome runBacktest(std::optional<BacktestJob> job, Workspace& ws, Prompts& ask, BacktestHost& host) {
    if (!job) return {};
    job->work(host);
    return job->finish(ws, ask);
}

}  // namespace quintor
