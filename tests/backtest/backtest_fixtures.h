/*
 * Sets up the surroundings of a back-test: a draw history written into a temporary folder, and a
 * host that keeps what it is shown. The kept records let tests turn an index into a draw date.
 */
#pragma once
#include <string>
#include <vector>

#include "backtest/host.h"
#include "draws/history_file.h"
#include "generator/generator_fixtures.h"

namespace quintor::test {

// A Home holding a draw-history file.
struct HistoryHome {
    TempDir home;
    std::vector<DrawRecord> records;
    explicit HistoryHome(std::vector<DrawRecord> history) : records(std::move(history)) {
        // A history that cannot be written throws here, before a test could run on a missing file.
        std::string error;
        if (!writeHistory(path(), records, &error)) throw std::runtime_error(error);
    }
    std::string path() const { return home.file("Zahlen08.dat"); }
    DayNumber date(int index) const { return records[static_cast<size_t>(index)].date; }
};

// Records what a back-test shows; stops after `stopAfter` progress reports when set.
struct RecordingHost : BacktestHost {
    std::vector<std::string> messages;
    std::vector<BacktestProgress> shown;
    int stopAfter = -1;
    void progress(const BacktestProgress& p) override { shown.push_back(p); }
    // With -1 no stop is requested; with 0 it is requested before the first report.
    bool stopRequested() override { return stopAfter >= 0 && static_cast<int>(shown.size()) >= stopAfter; }
    void message(const std::string& text) override { messages.push_back(text); }
};

}  // namespace quintor::test
