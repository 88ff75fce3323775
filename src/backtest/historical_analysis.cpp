/*
 * Replays the tip generator over past draws. Each pass generates tips as of the draw reached so
 * far, moves on to a later draw and counts the hits of the list there. The tip list, system text
 * and statistics start carry over from pass to pass, while the random generator is seeded anew
 * with the same number. The passes end when moving on gives no new date or when a stop is
 * requested. Depending on the chosen path, the draws come from one shared `RunReuse` or are read
 * from the file again.
 */
#include "backtest/historical_analysis.h"

#include <cmath>
#include <memory>
#include <set>

#include "draws/current_draw.h"
#include "generator/run.h"
#include "generator/history_checks.h"
#include "generator/run_reuse.h"
#include "tips/komplettcheck.h"

namespace quintor {

const char* const kLuckyNumberError = "Fehler bei Eingabe der ZufallsZahl";

namespace {

// The main window as one pass's generator run sees it: the options fixed for the whole analysis,
// the tip list of the analysis, the stop button of the progress display.
class PassHost : public RunHost {
public:
    // Keeps references to the host and the list, so both must outlive it. One object serves the
    // whole analysis, which lets `said_` and `runMessage` last across passes.
    PassHost(BacktestHost& outer, std::vector<std::string>& list) : outer_(outer), list_(list) {}

    // Called before each run with a fresh copy, which undoes the pair rule and attempts setting
    // that an earlier run may have changed through the setters below.
    void begin(const GeneratorOptions& options) { options_ = options; }
    GeneratorOptions options() override { return options_; }
    void pump() override { outer_.pump(); }
    bool stopRequested() override { return outer_.stopRequested(); }
    void showRunMessage(const std::string& text) override { runMessage = text; }
    void clearTipList() override { list_.clear(); }
    void appendTip(const std::string& line) override { list_.push_back(line); }
    void setPairRule(bool on) override { options_.setFlag(Switch::ForcePair, on); }
    void setAttemptsPerTip(long value) override { options_.attemptsPerTip = value; }
    // The same settings give the same message on every pass: it is shown once.
    void message(const std::string& text) override {
        if (said_.insert(text).second) outer_.message(text);
    }

    std::string runMessage;

private:
    BacktestHost& outer_;
    std::vector<std::string>& list_;
    GeneratorOptions options_;
    std::set<std::string> said_;
};

// The checks against the history as the plain reading makes them: the file read again and every
// draw evaluated as a line, for each candidate that reaches them.
class FileChecks : public PlainHistoryChecks {
public:
    // The options are held by reference: they must outlive this object, and later changes by the
    // analysis, such as a new system text, are seen here.
    FileChecks(std::string path, const GeneratorOptions& options, const ReducedSystemSource* systems)
        : path_(std::move(path)), options_(options), systems_(systems) {}
    // Has to be called before the checks, which otherwise work with dates of 0.
    void setWindow(DayNumber reference, DayNumber start) override {
        reference_ = reference;
        start_ = start;
    }
    bool kurzzeitCheck(const std::string& line, int hits, int draws) override {
        // The `quintor::` prefix is required, because the plain name would find this member
        // function instead of the free one.
        return quintor::kurzzeitCheck(loadHistory(path_).records, line, hits, draws, reference_,
                                      options_.flag(Switch::SaturdayDraws) && options_.flag(Switch::WednesdayDraws),
                                      systems_);
    }
    bool secheroderfuenfer(const std::string& line, int hits) override {
        return quintor::secheroderfuenfer(loadHistory(path_).records, line, hits, start_, reference_, options_.days(),
                                          systems_);
    }

private:
    std::string path_;
    const GeneratorOptions& options_;
    const ReducedSystemSource* systems_;
    DayNumber reference_ = 0, start_ = 0;
};

}  // namespace

std::string luckyNumberStatus(std::uint32_t luckyNumber) {
    // The cast shows numbers from 2147483648 upward as negative; 4294967295 appears as -1.
    return "GlücksZahl " + std::to_string(static_cast<std::int32_t>(luckyNumber)) + " gesetzt";
}

// An answer that gives no seed leads to one message and nullopt, without a second prompt, so the
// caller has to test the result. The proposal is drawn from `random` itself.
std::optional<std::uint32_t> askAnalysisLuckyNumber(Prompts& ask, RandomGenerator& random) {
    std::string proposal = std::to_string(random.next(99999));
    std::string answer = ask.input("Ihre GlücksZahl (1-99999999)?",
                                   "Geben Sie Ihre GlücksZahl für den Zufallsgenerator ein!", proposal);
    auto seed = luckyNumberSeed(answer);
    if (!seed) ask.message(kLuckyNumberError);
    return seed;
}

AnalysisResult runHistoricalAnalysis(BacktestHost& host, const AnalysisInput& in) {
    AnalysisResult result;
    // Copied before the history is loaded, so a failed load returns the caller's list and settings
    // unchanged.
    result.tipList = in.tipList;
    result.systemText = in.options.systemText;
    result.statisticsStart = in.statisticsStart;

    HistoryLoad history;
    if (!loadTestHistory(host, in.historyPath, history)) {
        result.end = BacktestEnd::NoHistory;
        return result;
    }
    const std::vector<DrawRecord>& records = history.records;
    std::unique_ptr<RunReuse> reuse;
    // Stays null on the other path; the code below tests the pointer to decide where the draws
    // come from.
    if (in.path == AnalysisPath::Shared) reuse = std::make_unique<RunReuse>(records);
    auto indexForDate = [&](DayNumber date) {
        return reuse ? reuse->drawIndexForDate(date) : drawIndexForDate(records, date);
    };

    // A generator passed in is used in place, not copied, so the analysis changes its state for
    // the caller.
    RandomGenerator& random = in.random ? *in.random : programRandom();
    GeneratorOptions options = in.options;
    options.setFlag(Switch::ReviewNumberPool, false);  // no pool review between the passes
    FileChecks fileChecks(in.historyPath, options, in.systems);
    // The distance has to stay short of the next draw, which the lookup then finds. From
    // Wednesday, 3 days lead to Saturday; from Saturday they lead to Tuesday, just before
    // Wednesday's draw. With a single draw day, 6 days end one day before the next.
    const DayNumber step = options.flag(Switch::SaturdayDraws) && options.flag(Switch::WednesdayDraws) ? 3 : 6;

    std::vector<std::string>& list = result.tipList;
    PassHost passHost(host, list);

    // The draw for the chosen date.
    int shown = indexForDate(std::floor(in.chosenDate));
    DayNumber picker = records[static_cast<size_t>(shown)].date;

    // Any start value above 0 works: no draw has been evaluated yet, and the first pass must
    // calculate even with `onlyAfterHit`.
    std::uint8_t hitIndicator = 4;  // lines with 3 or more hits in the last evaluated draw
    // When the chosen date is today, both values are equal and no pass runs.
    DayNumber previous = std::floor(in.today);
    DayNumber current = std::floor(in.chosenDate);
    ProgressPacer pacer(host, in.timeSlice);
    while (current != previous) {
        previous = current;
        // Seeding on each pass makes its numbers independent of how many the earlier passes used
        // up.
        random.setSeed(in.luckyNumber);
        AnalysisPass pass;
        // With `onlyAfterHit` and no hit in the last draw, the generator is skipped and the
        // existing list is tested against the next draw.
        if (!in.onlyAfterHit || hitIndicator > 0) {
            pass.calculated = true;
            options.systemText = result.systemText;
            passHost.begin(options);
            RunInput run;
            if (reuse) run.reuse = reuse.get();
            else run.history = loadHistory(in.historyPath);
            // Still the draw before the step below, so the tips are dated earlier than the draw
            // that tests them.
            run.referenceDate = picker;
            run.statisticsStart = result.statisticsStart;
            run.tipList = list;
            run.systems = in.systems;
            run.random = &random;
            if (in.path == AnalysisPath::FileReading) run.plainChecks = &fileChecks;
            RunResult r = GeneratorRun(passHost, std::move(run)).run();
            // A stop inside the run leaves before the evaluation: this pass is not recorded, and
            // the list keeps what the run had delivered.
            if (r.end == RunEnd::Stopped) {
                result.end = BacktestEnd::Stopped;
                break;
            }
            result.statisticsStart = r.statisticsStart;
        }

        shown = indexForDate(picker + step);
        picker = records[static_cast<size_t>(shown)].date;
        KomplettcheckInput k;
        k.tipLines = list;
        k.draw = records[static_cast<size_t>(shown)];
        k.systemBoxText = result.systemText;
        k.systems = in.systems;
        KomplettcheckResult tally = Komplettcheck(k);
        // `list` refers to `result.tipList`, so this updates the result, the host's list and the
        // next run's input together.
        list = tally.tipLines;
        result.systemText = tally.systemBoxText;

        result.counters.add(tally.statistik, picker);
        hitIndicator = 0;
        for (size_t hits = 3; hits <= 6; ++hits) {
            // Kept in one byte, so the sum runs modulo 256, while `linesWithThree` counts the same
            // lines as an int. Two lines with three hits and one with four give 3 in both.
            hitIndicator = static_cast<std::uint8_t>(hitIndicator + tally.statistik[hits][0] + tally.statistik[hits][1]);
            pass.linesWithThree += static_cast<int>(tally.statistik[hits][0] + tally.statistik[hits][1]);
        }
        pass.drawDate = picker;
        result.passes.push_back(pass);
        current = picker;

        // Asked after the pass is stored, so a stop here still counts it.
        if (pacer.stopAfter(result.counters.passes, picker)) {
            result.end = BacktestEnd::Stopped;
            break;
        }
    }
    result.shownPosition = shown;
    result.shownDate = picker;
    result.runMessage = passHost.runMessage;
    // After a stop the counters and passes remain in the result, but no report is made.
    if (result.end == BacktestEnd::Completed) result.report = reportLines(kAnalysisTitle, result.counters);
    return result;
}

}  // namespace quintor
