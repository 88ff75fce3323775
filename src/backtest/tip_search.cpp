/*
 * Evaluates a tip list against the past draws inside a date window and collects the dates on which
 * the best line reaches a threshold. The history is read once and walked in file order; each
 * evaluation hands its tip list and system text on to the next, and the final state goes back in
 * the result.
 */
#include "backtest/tip_search.h"

#include <chrono>
#include <cmath>

#include "base/numbers.h"
#include "base/prompts.h"
#include "draws/history_file.h"
#include "tips/komplettcheck.h"

namespace quintor {

std::string tipSearchHitText(DayNumber date) { return "Ein Treffer am: " + formatDate(date); }

std::optional<int> askTipSearchThreshold(Prompts& ask) {
    std::string text = ask.input("Bei wievielen Zahlen Übereinstellung stoppen?", "Tipp-Test", "6");
    auto t = parseInt(text);
    if (!t) ask.message("\"" + text + "\" ist keine ganze Zahl. Es wurde nichts gesucht.");
    return t;
}

TipSearchResult runTipSearch(BacktestHost& host, const TipSearchInput& in) {
    TipSearchResult result;
    result.tipList = in.tipList;
    result.systemText = in.systemText;
    HistoryLoad history;
    if (!loadTestHistory(host, in.historyPath, history)) {
        result.end = BacktestEnd::NoHistory;
        return result;
    }
    // Both ends are cut to whole days, as is each draw date below, so a time fraction cannot push
    // a draw on the border out of the window.
    const StatisticsWindow range{std::floor(in.statisticsStart), std::floor(in.chosenDate)};
    ProgressPacer pacer(host, std::chrono::milliseconds(10));
    for (size_t i = 0; i < history.records.size(); ++i) {
        const DrawRecord& r = history.records[i];
        const DayNumber day = std::floor(r.date);
        if (!range.containsClosed(day) || !in.days.takes(day)) continue;
        KomplettcheckInput k;
        k.tipLines = result.tipList;
        k.draw = r;
        k.systemBoxText = result.systemText;
        k.systems = in.systems;
        KomplettcheckResult e = Komplettcheck(k);
        result.tipList = e.tipLines;
        result.systemText = e.systemBoxText;
        result.lastPosition = static_cast<int>(i);
        ++result.examined;
        if (e.best >= in.threshold) {
            result.hits.push_back(r.date);
            host.message(tipSearchHitText(r.date));
        }
        // Asked after the hit was recorded and told, so a stop loses nothing: the result keeps the
        // hits and the count up to this draw.
        if (pacer.stopAfter(result.examined, r.date)) {
            result.end = BacktestEnd::Stopped;
            break;
        }
    }
    return result;
}

}  // namespace quintor
