#pragma once
// One run of the tip generator ("Tipps berechnen"): fetch the reference draws, read the tips already
// in the list, build the number pool, let the user review it, search the missing tips.
//
// The caller (the main window's generator controller, or the CLI) supplies a RunHost for the
// screen and a RunInput, runs it once, and evaluates the list afterwards when RunResult says so.
//
// The search lets the host pump the event loop on a time slice (about every 10 ms, not for every
// candidate); after each pump it asks whether the user pressed stop and reads the options again,
// so a changed filter applies from the next candidate on. The same seed, options and history give
// the same tips whatever the slice.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/status_report.h"
#include "draws/history_file.h"
#include "generator/number_choice.h"
#include "generator/options.h"
#include "generator/pool.h"
#include "generator/search.h"

namespace quintor {

struct ReducedSystemSource;
class RunReuse;

enum class RunPage { TipList, StatisticsOptions };  // tab "Lottotipp"; tab "Optionen" > "Statistisch"

struct RunProgress {
    int tip = 0;          // the tip being searched (k)
    int lastTip = 0;      // "Tipps Gesamt"
    long attempts = 0;    // attempts of this tip so far
    long attemptsPerTip = 0;     // attempts allowed per tip
};

// What a run needs from the window that started it.
struct RunHost {
    virtual ~RunHost() = default;
    // The option controls as they are now.
    virtual GeneratorOptions options() = 0;
    // Lets the event loop process what is pending; called about every 10 ms while searching.
    virtual void pump() {}
    // The user pressed stop.
    virtual bool stopRequested() { return false; }
    // The rows the search has tested for the tip being searched ("1234 Reihen getestet").
    virtual void showTestedRows(const std::string& text) { (void)text; }
    // What the run does or did: the statistics it reads, "Beginn der Tippberechnung", the tip being
    // searched, how the run ended.
    virtual void showRunMessage(const std::string& text) { (void)text; }
    virtual void progress(const RunProgress&) {}
    // "Löschen vor neuer Berechnung": the tip list and the result list beside it are emptied.
    virtual void clearTipList() {}
    virtual void appendTip(const std::string& line) = 0;
    // The pair rule switched off by the run after half the attempts of a tip.
    virtual void setPairRule(bool on) { (void)on; }
    // The attempts per tip, set by the run from "Max.Berechnungsläufe".
    virtual void setAttemptsPerTip(long value) { (void)value; }
    // End of the run: the pair rule and the hit limits against the current draw, the draw before
    // and the statistics window as they were.
    virtual void restoreOptions(bool pairRule, int currentDrawHits, int previousDrawHits, int windowHits) {
        (void)pairRule, (void)currentDrawHits, (void)previousDrawHits, (void)windowHits;
    }
    virtual void message(const std::string& text) { (void)text; }
    // A statistic the pool read; the window shows it on the tab "Diagramm".
    virtual void showStatistic(const StatisticSeries& series) { (void)series; }
    // The number frequency moved the start of the statistics window.
    virtual void setStatisticsStart(DayNumber start) { (void)start; }
    virtual void setBusy(bool busy) { (void)busy; }
    virtual void showPage(RunPage page) { (void)page; }
};

struct RunInput {
    HistoryLoad history;                  // the draw-history file, read once for the run
    DayNumber referenceDate = 0;  // the chosen draw date
    DayNumber statisticsStart = 0;  // start of the statistics window
    std::vector<std::string> tipList;  // the tip list before the run
    const ReducedSystemSource* systems = nullptr;  // rows of the reduced systems
    NumberChoiceDialog* review = nullptr;  // "Liste bearbeiten"; without a dialog the pool is kept as built
    RandomGenerator* random = nullptr;    // the program-wide generator when null
    // How often the event loop runs while searching; 0 = before every attempt.
    std::chrono::microseconds timeSlice{10000};
    // Shared with the runs before: the history (then `history` is not read), the statistics and
    // the indexes of the checks.
    RunReuse* reuse = nullptr;
    // Replaces the indexed checks against the history by a plain reading (benchmarks, tests).
    PlainHistoryChecks* plainChecks = nullptr;
};

enum class RunEnd {
    Completed,       // every tip found ("Tipps wurden neu berechnet")
    Exhausted,       // a tip used up its attempts
    Stopped,         // the user pressed stop
    NoHistory,       // no usable draw-history file; nothing changed
    TooFewNumbers,   // preferred numbers only and fewer entries than numbers per tip
    NarrowPool,      // fewer different numbers in the pool than numbers per tip
    ReviewAborted,   // the pool review was not confirmed
};

struct RunResult {
    RunEnd end = RunEnd::Completed;
    std::vector<std::string> added;      // the new lines, in order
    std::vector<long> attempts;          // attempt counter of each tip searched
    // The last texts the run reported (before the list evaluation): the tested rows as the
    // summary, the run's message as the detail.
    StatusReport status;
    // The search ran to its end: the caller shows the current draw for referenceDate and
    // evaluates the whole list against it.
    bool evaluateList = false;
    DayNumber referenceDate = 0;         // date of the current draw
    DayNumber statisticsStart = 0;       // start of the statistics window after the run
    bool poolTruncated = false;
    std::uint64_t candidates = 0;        // candidates drawn
    std::uint64_t reachedLastFilter = 0; // candidates that reached the check against the window
};

class GeneratorRun {
public:
    GeneratorRun(RunHost& host, RunInput input);
    ~GeneratorRun();

    // Preparation and search; always returns with the run ended.
    RunResult run();

    // The search and the end of the run after a successful prepare(), reporting to `host` from
    // here on (the desktop program prepares on the window's thread, where the pool review and
    // the messages are, and searches on a worker thread). Returns the run's result.
    RunResult searchAndFinish(RunHost& host);

    // The preparation alone (steps up to the hand-over to the search); false when the run ended
    // early, with result() saying why.
    bool prepare();
    const NumberPool& pool() const { return pool_; }
    const ReferenceDraws& referenceDraws() const { return refs_; }
    int existingLines() const { return existing_; }
    const RunResult& result() const { return result_; }

private:
    struct Saved {
        bool pairRule = false;
        int currentDrawHits = 0, previousDrawHits = 0, windowHits = 0;
    };
    void endEarly(RunEnd why, const std::string& message, bool showStatisticsOptions);
    void reportTestedRows(long rows);
    void reportMessage(const std::string& text);
    void search();
    void finish();

    RunHost* host_;
    RunInput input_;
    RandomGenerator& random_;
    RunResult result_;
    GeneratorOptions options_;
    Saved saved_;
    int size_ = 6;
    int existing_ = 0;
    ReferenceDraws refs_;
    std::vector<std::vector<int>> rows_;
    NumberPool pool_;
    long lastL_ = 0;
};

// "Ihre Glückszahl (1-99999999)?": asks for the seed of the random generator
// with its current value as the preset. A whole number in the signed 32-bit range becomes the seed
// and the returned text "GlücksZahl <n> gesetzt" is the status detail; anything else changes nothing.
std::optional<std::string> askLuckyNumber(Prompts& ask, RandomGenerator& random);
// The seed for a text, or nullopt when it is not a whole number in the signed 32-bit range.
std::optional<std::uint32_t> luckyNumberSeed(const std::string& text);

// The run's message at its end.
extern const char* const kRunCompletedText;  // "Tipps wurden neu berechnet"
extern const char* const kRunIncompleteText; // "Ändern Sie die Parameter um alle Tipps zuberechnen"

}  // namespace quintor
