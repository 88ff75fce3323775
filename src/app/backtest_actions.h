#pragma once
// The back-tests on the main window's state: what they ask, the run through the core, and what
// stays afterwards (the tip list, the draw shown last, the report "Test.txt" in Home).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/workspace.h"
#include "backtest/host.h"
#include "base/prompts.h"
#include "base/random.h"

namespace quintor {

struct BacktestOutcome {
    BacktestEnd end = BacktestEnd::NoHistory;
    std::optional<std::string> reportPath;  // the report written, to be opened in the viewer
    bool asked = false;                     // the question before the run was answered usably
};

// A back-test in three steps, so that the long middle one can run on a worker thread: the
// questions and the input (prepare*, on the window's thread), `work` (touches neither the
// workspace nor the screen, reports through its host), then `finish` back on the window's
// thread: the workspace takes what the test left. No job: the test does not run (a message or
// question said why).
struct BacktestJob {
    std::function<void(BacktestHost&)> work;
    std::function<BacktestOutcome(Workspace&, Prompts&)> finish;
};

// "Historische Analyse": shows the draw for the chosen date, asks for the lucky number and runs
// the passes with the options of the window (the pool review left out).
std::optional<BacktestJob> prepareHistoricalAnalysis(Workspace& ws, Prompts& ask, RandomGenerator& random);
// The repeat test with offset 1, 2 or 3 from the draw shown.
std::optional<BacktestJob> prepareRepeatTest(Workspace& ws, int offset, Prompts& ask);
// "Tipps in DB suchen": asks for the threshold; each hit is a message through the host.
std::optional<BacktestJob> prepareTipSearch(Workspace& ws, Prompts& ask);

// The three steps one after the other on the calling thread.
BacktestOutcome runBacktest(std::optional<BacktestJob> job, Workspace& ws, Prompts& ask, BacktestHost& host);

// The status detail after a stopped back-test.
extern const char* const kBacktestStoppedText;

}  // namespace quintor
