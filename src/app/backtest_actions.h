#pragma once
// The back-tests on the main window's state: what they ask, the run through the core, and what
// stays afterwards (the tip list, the draw shown last, the report "Test.txt" in Home).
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

// "Historische Analyse": shows the draw for the chosen date, asks for the lucky number and runs
// the passes with the options of the window (the pool review left out).
BacktestOutcome startHistoricalAnalysis(Workspace& ws, Prompts& ask, BacktestHost& host, RandomGenerator& random);
// The repeat test with offset 1, 2 or 3 from the draw shown.
BacktestOutcome startRepeatTest(Workspace& ws, int offset, BacktestHost& host, Prompts& ask);
// "Tipps in DB suchen": asks for the threshold; each hit is a message through `host`.
BacktestOutcome startTipSearch(Workspace& ws, Prompts& ask, BacktestHost& host);

// Panel 1 after a stopped back-test.
extern const char* const kBacktestStoppedText;

}  // namespace quintor
