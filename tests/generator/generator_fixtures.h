/*
 * Builds the shared inputs of the generator tests: single draws, a repeatable draw history, the
 * archive's draws, and a host that takes the window's place during a run. A history passes through
 * inputFor into a RunInput, while FakeHost supplies the options and records what the run reports.
 * Option changes made through the host are written to opts, so the next call of options() returns
 * them. The two callbacks let a test step in while the run is going.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/random.h"
#include "draws/draw_record.h"
#include "draws/import.h"
#include "generator/run.h"
#include "support/test_support.h"

namespace quintor::test {

// The date text must parse, since the result is dereferenced directly. The numbers keep the given
// order and are not checked for range or repeats.
inline DrawRecord draw(const std::string& date, std::array<int, 6> n, int zusatz = 0, int superzahl = 0) {
    DrawRecord r;
    r.date = *parseDate(date);
    for (size_t i = 0; i < 6; ++i) r.numbers[i] = static_cast<std::uint8_t>(n[i]);
    r.zusatz = static_cast<std::uint8_t>(zusatz);
    r.superzahl = static_cast<std::uint8_t>(superzahl);
    return r;
}

// Wednesday and Saturday draws from 05.01.2011 on, numbers from a fixed random sequence.
inline std::vector<DrawRecord> syntheticHistory(int count) {
    std::vector<DrawRecord> h;
    // The count does not enter the random sequence, so a shorter history is the beginning of a
    // longer one.
    RandomGenerator rnd(4711);
    DayNumber day = *parseDate("05.01.2011");  // a Wednesday
    for (int i = 0; i < count; ++i) {
        DrawRecord r;
        r.date = day;
        std::uint64_t used = 0;
        // k advances only when a number is new: bit v of used marks v as taken, and a repeat draws
        // again without filling a slot.
        for (size_t k = 0; k < 6;) {
            int v = static_cast<int>(rnd.next(49)) + 1;
            if (used >> v & 1) continue;
            used |= std::uint64_t{1} << v;
            r.numbers[k++] = static_cast<std::uint8_t>(v);
        }
        r.superzahl = static_cast<std::uint8_t>(rnd.next(10));
        h.push_back(r);
        // Day 4 is the Wednesday: 05.01. plus 3 gives Saturday 08.01., plus 4 gives Wednesday
        // 12.01.
        day += (weekdayOf(day) == 4) ? 3 : 4;
    }
    return h;
}

inline std::vector<DrawRecord> archiveHistory() {
    return parseArchiveJson(readFile(archiveJsonPath())).draws;
}

// Plays the main window: options, the list, the status bar, stop requests.
struct FakeHost : RunHost {
    GeneratorOptions opts;
    std::vector<std::string> list;
    std::vector<std::string> messages;
    std::vector<std::string> runMessages;  // every message of the run, in order
    StatusReport status;                   // the tested rows and the run's message, as shown last
    std::vector<RunPage> pages;
    int pumps = 0;
    bool stop = false;
    // Counts only switching off through setPairRule; restoreOptions can clear the same flag
    // without being counted.
    int pairRuleOffCalls = 0;
    bool restored = false;
    DayNumber statisticsStart = 0;
    // Runs after pumps is raised, and onAppend runs after the line is in the list. Both get the
    // host itself, so they can set stop or change opts.
    std::function<void(FakeHost&)> onPump;
    std::function<void(FakeHost&)> onAppend;

    GeneratorOptions options() override { return opts; }
    void pump() override {
        ++pumps;
        if (onPump) onPump(*this);
    }
    bool stopRequested() override { return stop; }
    void showTestedRows(const std::string& text) override { status.summary = text; }
    void showRunMessage(const std::string& text) override {
        status.detail = text;
        runMessages.push_back(text);
    }
    void clearTipList() override { list.clear(); }
    void appendTip(const std::string& line) override {
        list.push_back(line);
        if (onAppend) onAppend(*this);
    }
    void setPairRule(bool on) override {
        opts.setFlag(Switch::ForcePair, on);
        if (!on) ++pairRuleOffCalls;
    }
    void setAttemptsPerTip(long v) override { opts.attemptsPerTip = v; }
    void restoreOptions(bool pairRule, int u4, int u5, int u6) override {
        opts.setFlag(Switch::ForcePair, pairRule);
        opts.setSpin(Value::CurrentDrawHits, u4);
        opts.setSpin(Value::PreviousDrawHits, u5);
        opts.setSpin(Value::WindowHits, u6);
        restored = true;
    }
    void message(const std::string& text) override { messages.push_back(text); }
    void setStatisticsStart(DayNumber d) override { statisticsStart = d; }
    void showPage(RunPage p) override { pages.push_back(p); }
};

inline RunInput inputFor(const std::vector<DrawRecord>& history, const std::string& date,
                         const std::string& start = "02.04.2005") {
    RunInput in;
    in.history.records = history;
    in.referenceDate = *parseDate(date);
    in.statisticsStart = *parseDate(start);
    return in;
}

// Numbers of a generated line ("03,11,17,28,36,44:Normal").
inline std::vector<int> numbersOf(const std::string& line) {
    std::vector<int> out;
    size_t i = 0;
    // For "03,11:Normal" the first separator is at 2, giving 3; the next is the colon at 5, giving
    // 11 and ending the loop.
    while (i < line.size() && line[i] != ':') {
        size_t j = line.find_first_of(",:", i);
        out.push_back(std::stoi(line.substr(i, j - i)));
        if (j == std::string::npos || line[j] == ':') break;
        i = j + 1;
    }
    return out;
}

}  // namespace quintor::test
