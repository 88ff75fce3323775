/*
 * Reads the draw history for a back-test, turning a failed or empty load into one message to the
 * host, and paces how often a running test reports progress and looks for a stop request.
 */
#include "backtest/host.h"

namespace quintor {

const char* const kEmptyHistoryText =
    "Die Ziehungsdatei enthält keine Ziehungen. Lesen Sie zuerst die Daten der Ziehungen ein.";

bool ProgressPacer::stopAfter(int pass, DayNumber drawDate) {
    auto now = std::chrono::steady_clock::now();
    if (now - last_ < slice_) return false;
    last_ = now;
    host_.progress(BacktestProgress{pass, drawDate});
    // The event loop runs before the stop question, so a click still waiting in the queue already
    // counts in this slice.
    host_.pump();
    return host_.stopRequested();
}

bool loadTestHistory(BacktestHost& host, const std::string& path, HistoryLoad& history) {
    history = loadHistory(path);
    if (history.missing) host.message("Lesen Sie zuerst die Daten der Ziehungen ein");
    else if (!history.ok()) host.message(history.error);
    else if (history.records.empty()) host.message(kEmptyHistoryText);
    return history.ok() && !history.records.empty();
}

}  // namespace quintor
