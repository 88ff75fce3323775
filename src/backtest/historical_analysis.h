#pragma once
// The historical analysis: how the current generator settings would have done on past draws.
// From the draw shown for the chosen date, every pass seeds the random generator with the lucky
// number, calculates a new tip list for the draw shown (as "Tipps berechnen" does), moves the
// chosen date on by 3 days (both weekdays) or 6 days, shows the draw for it, evaluates the list
// against it and adds the hits to the Saturday or the Wednesday counters. The passes end when the
// shown draw no longer moves: the last draw is tested once more against a list calculated on it.
//
// The passes go through the generator run and the list evaluation of "Tipps berechnen".
// Consecutive runs share the history read once, the statistics moved forward with the reference
// date and the subset indexes extended draw by draw. The two plain ways below give the same
// counters and serve as the yardstick in tests and benchmarks.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backtest/host.h"
#include "backtest/report.h"
#include "base/prompts.h"
#include "base/random.h"
#include "generator/options.h"

namespace quintor {

struct ReducedSystemSource;

enum class AnalysisPath {
    Shared,       // what one pass can share with the next
    FreshRuns,    // a fresh generator run from the history file for every pass
    FileReading,  // the same, and the checks against the history read the file for every candidate
};

struct AnalysisInput {
    std::string historyPath;              // the draw-history file
    GeneratorOptions options;             // the option controls; the pool review is left out
    DayNumber chosenDate = 0;  // the chosen draw date when the analysis starts (d0)
    DayNumber statisticsStart = 0;  // start of the statistics window
    DayNumber today = 0;
    std::uint32_t luckyNumber = 0;
    bool onlyAfterHit = false;  // calculate anew only after a 3 or better
    std::vector<std::string> tipList;  // the tip list before the analysis
    const ReducedSystemSource* systems = nullptr;
    RandomGenerator* random = nullptr;    // the program-wide generator when null
    AnalysisPath path = AnalysisPath::Shared;
    std::chrono::microseconds timeSlice{10000};  // how often the host sees progress
};

// One pass as it went.
struct AnalysisPass {
    DayNumber drawDate = 0;     // the draw the list was tested against
    bool calculated = false;    // a new tip list was calculated for it
    int linesWithThree = 0;     // lines with 3 or more hits
    bool operator==(const AnalysisPass&) const = default;
};

struct AnalysisResult {
    BacktestEnd end = BacktestEnd::Completed;
    HitCounters counters;
    std::vector<std::string> report;      // the report lines when completed
    std::vector<std::string> tipList;     // the list as the last pass left it
    std::string systemText;               // the system box after the last evaluation
    int shownPosition = -1;               // the draw shown last
    DayNumber shownDate = 0;
    DayNumber statisticsStart = 0;  // start of the statistics window after the runs (a run may correct it)
    std::string runMessage;               // the last message of a generator run
    std::vector<AnalysisPass> passes;
};

AnalysisResult runHistoricalAnalysis(BacktestHost& host, const AnalysisInput& input);

// "Ihre GlücksZahl (1-99999999)?" with a random proposal 0..99998: the lucky number, or nullopt
// after the message "Fehler bei Eingabe der ZufallsZahl" when the answer is not a whole number.
std::optional<std::uint32_t> askAnalysisLuckyNumber(Prompts& ask, RandomGenerator& random);
// The status detail after the lucky number was set: "GlücksZahl 12345 gesetzt".
std::string luckyNumberStatus(std::uint32_t luckyNumber);

extern const char* const kLuckyNumberError;  // "Fehler bei Eingabe der ZufallsZahl"

}  // namespace quintor
