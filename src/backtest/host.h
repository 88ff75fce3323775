#pragma once
// What a back-test needs from the window that started it: a place to show how far it is, the
// event loop to keep the window painted, the stop button, and message boxes.
#include <chrono>
#include <string>

#include "base/dates.h"
#include "draws/history_file.h"

namespace quintor {

enum class BacktestEnd {
    Completed,   // the report is ready
    Stopped,     // the user stopped the run; no report
    NoHistory,   // no usable history (the message was given); nothing ran
};

struct BacktestProgress {
    int pass = 0;             // passes (or draws examined) so far
    DayNumber drawDate = 0;   // date of the draw shown now
};

struct BacktestHost {
    virtual ~BacktestHost() = default;
    // About every 10 ms: show the progress and let the event loop run once.
    virtual void progress(const BacktestProgress& p) { (void)p; }
    // Also called while a generator run of the analysis searches.
    virtual void pump() {}
    virtual bool stopRequested() { return false; }
    virtual void message(const std::string& text) { (void)text; }
};

// Shows the progress of a test about once per time slice and asks for a stop there.
class ProgressPacer {
public:
    ProgressPacer(BacktestHost& host, std::chrono::microseconds slice) : host_(host), slice_(slice) {}
    // After each pass: true when the user asked to stop.
    bool stopAfter(int pass, DayNumber drawDate);

private:
    BacktestHost& host_;
    std::chrono::microseconds slice_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Reads the history a back-test runs over; a missing, damaged or empty file is reported through
// `host` and gives false.
bool loadTestHistory(BacktestHost& host, const std::string& path, HistoryLoad& history);

extern const char* const kEmptyHistoryText;

}  // namespace quintor
