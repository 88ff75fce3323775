#pragma once
// The search of the tip list in the history ("Tipps in DB suchen"): every draw from the start of
// the statistics window to the chosen date (both included) that the weekday selection admits is
// made the current draw in turn and the list is evaluated against it; a draw on which some line
// has the threshold or more hits is reported with "Ein Treffer am: " and its date.
#include <optional>
#include <string>
#include <vector>

#include "backtest/host.h"
#include "base/prompts.h"
#include "draws/day_filter.h"

namespace quintor {

struct ReducedSystemSource;

struct TipSearchInput {
    std::string historyPath;
    std::vector<std::string> tipList;
    std::string systemText = "Normal";    // the system box
    const ReducedSystemSource* systems = nullptr;
    int threshold = 6;
    DayNumber statisticsStart = 0;  // start of the statistics window
    DayNumber chosenDate = 0;  // the chosen draw date
    DrawDayFilter days;  // "Samstag Ziehungen", "Mittwoch Ziehungen"
};

struct TipSearchResult {
    BacktestEnd end = BacktestEnd::Completed;
    std::vector<DayNumber> hits;          // dates of the draws with a hit, in file order
    int examined = 0;
    int lastPosition = -1;                // the draw examined last (-1: none)
    std::vector<std::string> tipList;     // the list as the evaluation cleaned it
    std::string systemText;
};

// Each hit is told to the host as a message while the search goes on.
TipSearchResult runTipSearch(BacktestHost& host, const TipSearchInput& input);

// "Ein Treffer am: 05.04.2025"
std::string tipSearchHitText(DayNumber date);
// The threshold entered in "Bei wievielen Zahlen Übereinstellung stoppen?"; nullopt after a
// message when it is not a whole number.
std::optional<int> askTipSearchThreshold(Prompts& ask);

}  // namespace quintor
