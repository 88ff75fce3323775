/*
 * Carries out one tip calculation. prepare() reads the options, finds the reference draws, takes
 * over the listed tips and builds the pool; search() draws candidates until the list is full, the
 * attempts run out or the host asks to stop; finish() reports and restores the settings changed on
 * the way. The steps share pool_, refs_, rows_, options_ and result_, so search() needs a
 * prepare() that returned true. While searching, options are read again after each pump of the
 * event loop.
 */
#include "generator/run.h"

#include <algorithm>
#include <chrono>

#include "base/numbers.h"
#include "draws/current_draw.h"
#include "generator/run_reuse.h"
#include "stats/draw_statistics.h"
#include "tips/tip_line.h"

namespace quintor {

const char* const kRunCompletedText = "Tipps wurden neu berechnet";
const char* const kRunIncompleteText = "Ändern Sie die Parameter um alle Tipps zuberechnen";

namespace {

const char* const kNoHistoryText = "Lesen Sie zuerst die Daten der Ziehungen ein";
const char* const kTooFewText =
    "Es stehen zu wenig Zahlen für eine Berechnung zu Verfügung. Ändern Sie die Einstellungen unter "
    "Optionen=>Statistisch";
const char* const kPoolFullSuffix =
    " – der Zahlenpool war voll: mehr als 540 Einträge, die übrigen blieben unberücksichtigt";

DrawValues valuesOf(const CurrentDraw& c) {
    DrawValues v;
    v.numbers = c.numbers;
    v.zusatz = c.zusatz;
    v.superzahl = c.superzahl;
    return v;
}

// The statistics the pool reads, over the run's history and window.
class HistoryPoolStatistics : public PoolStatistics {
public:
    // Keeps references, so history, context and host must outlive the object. The context is not
    // const because compute() may move its start.
    HistoryPoolStatistics(const std::vector<DrawRecord>& history, StatsContext& ctx, RunHost& host, RunReuse* reuse)
        : history_(history), ctx_(ctx), host_(host), reuse_(reuse) {}

    StatisticSeries compute(PoolStatistic which) override {
        DrawStatistic s = DrawStatistic::NumberFrequency;
        switch (which) {
            case PoolStatistic::Pairs: s = DrawStatistic::Pairs; break;
            case PoolStatistic::Triples: s = DrawStatistic::Triples; break;
            case PoolStatistic::Quadruples: s = DrawStatistic::Quadruples; break;
            case PoolStatistic::NumberFrequency: s = DrawStatistic::NumberFrequency; break;
            case PoolStatistic::OverdueNumbers: s = DrawStatistic::OverdueNumbers; break;
        }
        StatisticSeries series = reuse_ ? reuse_->statistic(s, ctx_) : computeDrawStatistic(s, history_, ctx_);
        // A corrected start goes back into the shared context, so the statistics computed after
        // this one use it as well, and prepare() copies it into the result for the history checks.
        if (series.startCorrected) {
            ctx_.start = series.start;
            host_.setStatisticsStart(series.start);
        }
        host_.showStatistic(series);
        return series;
    }

private:
    const std::vector<DrawRecord>& history_;
    StatsContext& ctx_;
    RunHost& host_;
    RunReuse* reuse_;
};

// Decides when the search lets the event loop run: after `slice` has passed, looking at the clock
// only every so many attempts (adapted so that the clock is read about every 0.5 ms). A slice of 0
// lets it run before every attempt.
class Pacer {
public:
    // Both clocks start here, so the first slice is counted from construction.
    explicit Pacer(std::chrono::microseconds slice) : slice_(slice) { lastPump_ = lastCheck_ = Clock::now(); }

    bool due() {
        if (slice_.count() <= 0) return true;
        // Between clock readings this is just a counter, which keeps the cost per attempt low.
        if (++count_ < every_) return false;
        count_ = 0;
        auto now = Clock::now();
        auto sinceCheck = now - lastCheck_;
        lastCheck_ = now;
        // Adapts the interval: readings under 250 µs apart double it, up to 65536 attempts;
        // readings over 1 ms apart halve it, down to 1. In between it stays as it is.
        if (sinceCheck < std::chrono::microseconds(250) && every_ < (1 << 16)) every_ *= 2;
        else if (sinceCheck > std::chrono::milliseconds(1) && every_ > 1) every_ /= 2;
        // Reading the clock is not yet a reason to pump; that needs a full slice since the last
        // one.
        if (now - lastPump_ < slice_) return false;
        lastPump_ = now;
        // Changed options may make attempts much slower: learn the pace again.
        every_ = 1;
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;
    std::chrono::microseconds slice_;
    Clock::time_point lastPump_, lastCheck_;
    long count_ = 0;
    long every_ = 1;
};

// "1234 Reihen getestet"
std::string testedRowsText(long rows) { return std::to_string(rows) + " Reihen getestet"; }

}  // namespace

// random_ is initialised from input_, not from the moved-from parameter, so input_ has to be
// declared before random_ in the class.
GeneratorRun::GeneratorRun(RunHost& host, RunInput input)
    : host_(&host), input_(std::move(input)), random_(input_.random ? *input_.random : programRandom()) {}

GeneratorRun::~GeneratorRun() = default;

// Stores the text in the result as well as showing it. The interim texts in search() go straight
// to the host and leave the result untouched.
void GeneratorRun::reportTestedRows(long rows) {
    result_.status.summary = testedRowsText(rows);
    host_->showTestedRows(result_.status.summary);
}

void GeneratorRun::reportMessage(const std::string& text) {
    result_.status.detail = text;
    host_->showRunMessage(text);
}

// Ends a run that never reaches finish(): the busy state is lifted before the message appears, and
// evaluateList is not set here. An empty message shows nothing, as for an aborted review.
void GeneratorRun::endEarly(RunEnd why, const std::string& message, bool showStatisticsOptions) {
    result_.end = why;
    host_->setBusy(false);
    if (!message.empty()) host_->message(message);
    if (showStatisticsOptions) host_->showPage(RunPage::StatisticsOptions);
}

// Returns false once endEarly() has recorded the reason in result_.end; the caller must then not
// start the search.
bool GeneratorRun::prepare() {
    // Step 1: the run's parameters.
    options_ = host_->options();
    // The size is fixed for the whole run. Options read later may hold another tip size, but the
    // pool checks and the search keep this one.
    size_ = std::clamp(options_.tipSize(), 6, kMaxTipSize);
    options_.attemptsPerTip = 1000L * options_.spin(Value::AttemptsInThousands);
    host_->setAttemptsPerTip(options_.attemptsPerTip);
    // Taken before the search can switch the pair rule off, so that finish() can hand the original
    // values back to the host.
    saved_ = Saved{options_.flag(Switch::ForcePair), options_.spin(Value::CurrentDrawHits),
                   options_.spin(Value::PreviousDrawHits), options_.spin(Value::WindowHits)};
    host_->setBusy(true);
    result_.statisticsStart = input_.statisticsStart;
    result_.referenceDate = input_.referenceDate;

    // Step 2: the current draw and the two before it, stepping by the weekday selection.
    const HistoryLoad& h = input_.history;
    // The conditional covers the whole || expression: with reuse its records alone decide, and the
    // loaded history is not consulted.
    if (input_.reuse ? input_.reuse->records().empty() : h.missing || (h.ok() && h.records.empty())) {
        endEarly(RunEnd::NoHistory, kNoHistoryText, false);
        return false;
    }
    // A failed load shows its own error text instead of the general request to read the draws.
    if (!input_.reuse && !h.ok()) {
        endEarly(RunEnd::NoHistory, h.error, false);
        return false;
    }
    const auto& records = input_.reuse ? input_.reuse->records() : h.records;
    DrawDayFilter days = options_.days();
    int current = input_.reuse ? input_.reuse->drawIndexForDate(input_.referenceDate)
                               : drawIndexForDate(records, input_.referenceDate);
    // The second step starts from the first one's result, so the three reference draws follow one
    // another under the same weekday filter.
    int previous = stepPrevious(records, current, days);
    int beforePrevious = stepPrevious(records, previous, days);
    CurrentDraw shown = showRecord(records, current);
    refs_.current = valuesOf(shown);
    refs_.previous = valuesOf(showRecord(records, previous));
    refs_.beforePrevious = valuesOf(showRecord(records, beforePrevious));
    // Showing the current draw sets the chosen date to the draw's own date.
    result_.referenceDate = shown.date;

    // Step 3: the tips already in the list.
    rows_.clear();
    if (options_.flag(Switch::ClearBeforeRun)) {
        host_->clearTipList();
        existing_ = 0;
    } else {
        // Listed tips count towards the total: with 5 in the list and a total of 12, the search
        // looks for 7 more.
        existing_ = static_cast<int>(input_.tipList.size());
        std::string firstBad;
        int badLine = 0;
        for (size_t i = 0; i < input_.tipList.size(); ++i) {
            // The line is read as the evaluation reads it; the system box keeps its text.
            TipLine line = parseTipLine(input_.tipList[i]);
            // Slots without a usable number stay 0. A 0 in the line is accepted silently as an
            // empty slot, while other unusable text is remembered for the message.
            std::vector<int> row(kMaxTipSize, 0);
            for (int p = 1; p <= kMaxTipSize; ++p) {
                std::string text = line.numberText(p);
                auto v = parseInt(text);
                if (v && *v >= 0 && *v <= 49) {
                    row[static_cast<size_t>(p - 1)] = *v;
                } else if (badLine == 0) {
                    // Keeps the first bad line as a one-based number, so 0 can mean that none was
                    // found and one message covers the whole list.
                    badLine = static_cast<int>(i) + 1;
                    firstBad = text;
                }
            }
            rows_.push_back(std::move(row));
        }
        if (badLine)
            host_->message("Zeile " + std::to_string(badLine) + " der Tippliste enthält \"" + firstBad +
                          "\", keine Zahl von 1 bis 49. Solche Angaben bleiben bei der Berechnung "
                          "unberücksichtigt.");
    }

    // Step 4: the pool from the statistics.
    pool_.clear();
    // Uses the date of the draw actually shown, not the one requested, so statistics and reference
    // draws refer to the same day.
    StatsContext ctx{result_.referenceDate, input_.statisticsStart, days};
    HistoryPoolStatistics stats(records, ctx, *host_, input_.reuse);
    StatusSink sink = [this](const std::string& t) { reportMessage(t); };
    addStatisticsSources(pool_, options_, stats, sink);
    // Read back after the sources have run, since any of them may have corrected the start.
    result_.statisticsStart = ctx.start;

    // Step 5: neighbours of the current draw.
    if (options_.flag(Switch::PreferNeighboursOfCurrentDraw)) addCurrentDrawNeighbours(pool_, refs_.current, sink);

    // Step 6: preferred numbers only, or all numbers.
    if (options_.flag(Switch::OnlyPreferredNumbers) && pool_.count() < size_) {
        // Counts entries, repeats included, and must come before completePool. Six entries of the
        // same number pass here; the test on different numbers further down deals with them.
        endEarly(RunEnd::TooFewNumbers, kTooFewText, true);
        return false;
    }
    // Has to precede the exclusions: it sets last, from which compactPool works, and adds the
    // numbers 1..49 they are meant to thin.
    completePool(pool_, options_.flag(Switch::OnlyPreferredNumbers));

    // Step 7: exclusions and clean-up.
    applyExclusions(pool_, options_, refs_);

    // Step 8: review of the pool.
    if (options_.flag(Switch::ReviewNumberPool) && input_.review) {
        host_->showPage(RunPage::TipList);
        NumberChoice choice;
        choice.showPoolWeights(pool_.weights(), size_);
        host_->setBusy(false);
        ChoiceResult answer = input_.review->showModal(choice);
        // Retry replaces the pool by the edited counts, without applying the exclusions again. Ok
        // keeps the pool as built, and other answers abort the run.
        if (answer == ChoiceResult::Retry) {
            rebuildPool(pool_, choice.rebuildEntryCounts());
        } else if (answer != ChoiceResult::Ok) {
            endEarly(RunEnd::ReviewAborted, "", false);
            return false;
        }
    }
    // Read after the review, so an overflow while rebuilding is reported too.
    result_.poolTruncated = pool_.truncated();

    // A pool with fewer different numbers than a tip needs could never complete a candidate.
    if (existing_ < options_.tipsTotal() && pool_.distinctNumbers() < size_) {
        // Tested on the final pool, after exclusions and review. If the list already holds enough
        // tips, a narrow pool doesn't matter and the test is skipped.
        endEarly(RunEnd::NarrowPool,
                 "Der Zahlenpool enthält nur " + std::to_string(pool_.distinctNumbers()) +
                     " verschiedene Zahlen, ein Tipp braucht aber " + std::to_string(size_) +
                     ". Ändern Sie die Einstellungen unter Optionen=>Statistisch",
                 true);
        return false;
    }

    // Step 9: hand-over to the search.
    reportMessage("Beginn der Tippberechnung");
    host_->showPage(RunPage::TipList);
    // Building the pool and the review may take a while, so the search starts from the options as
    // they are now. The values in saved_ remain those from the beginning.
    GeneratorOptions now = host_->options();
    options_ = now;
    options_.attemptsPerTip = 1000L * now.spin(Value::AttemptsInThousands);
    host_->setAttemptsPerTip(options_.attemptsPerTip);
    return true;
}

void GeneratorRun::search() {
    // Without reuse the checks belong to this call and live until the search is over; with reuse
    // they stay owned by the reuse object.
    std::unique_ptr<HistoryChecks> own;
    if (!input_.reuse) own = std::make_unique<HistoryChecks>(input_.history.records, result_.referenceDate, result_.statisticsStart);
    HistoryChecks& history = own ? *own : input_.reuse->checks(result_.referenceDate, result_.statisticsStart);
    TipSearch search(pool_, size_, refs_, history, input_.systems, random_);
    // Listed tips go in before the first attempt, so the filters that compare tips see them.
    for (const auto& row : rows_) search.addRow(row);
    if (input_.plainChecks) {
        input_.plainChecks->setWindow(result_.referenceDate, result_.statisticsStart);
        search.setPlainChecks(input_.plainChecks);
    }
    GeneratorOptions o = options_;
    search.setOptions(o);
    Pacer pacer(input_.timeSlice);

    // Read once: changing the total while the run searches doesn't alter the number of tips aimed
    // at.
    const int total = o.tipsTotal();
    long l = 0;
    bool stopped = false;
    for (int k = existing_ + 1; k <= total; ++k) {
        // Neither l nor the limit changes on this path, so one exhausted tip ends the work: the
        // remaining rounds pass through here without an entry in result_.attempts.
        if (l >= o.attemptsPerTip) continue;  // an earlier tip used up its attempts
        search.beginTip();
        l = 0;
        long lastRejected = -1;
        // Catches a stop requested between two tips, before another attempt is made.
        if (host_->stopRequested()) stopped = true;
        while (!stopped && l < o.attemptsPerTip) {
            if (pacer.due()) {
                host_->pump();
                if (host_->stopRequested()) {
                    stopped = true;
                    break;
                }
                // A limit of 0 or less from the host would end the tip at once, so the last usable
                // one is kept.
                const long attemptsBefore = o.attemptsPerTip;
                o = host_->options();
                if (o.attemptsPerTip <= 0) o.attemptsPerTip = attemptsBefore;
                search.setOptions(o);
                if (lastRejected >= 0) host_->showTestedRows(testedRowsText(lastRejected));
                host_->showRunMessage(candidateStatus(k, search.candidate()));
                host_->progress(RunProgress{k, total, l, o.attemptsPerTip});
                // The limit may have been lowered below the attempts already made.
                if (l >= o.attemptsPerTip) break;
            }
            // Halfway through its attempts a tip gives up the pair rule: with a limit of 100000
            // this happens at l = 50000. The host is told as well, since the next reading of its
            // options would otherwise bring the rule back. It stays off for the following tips.
            if (o.flag(Switch::ForcePair) && l == o.attemptsPerTip / 2) {
                o.setFlag(Switch::ForcePair, false);
                host_->setPairRule(false);
                search.setOptions(o);
            }
            const Filter rejectedBy = search.attempt();
            ++result_.candidates;
            if (rejectedBy == Filter::None) {
                ++l;
                break;
            }
            // Zero-based number of the last rejected attempt; -1 means none was rejected, and then
            // no count is shown.
            lastRejected = l;
            ++l;
        }
        // Makes a stop look like used-up attempts: no tip is appended for this round, the later
        // rounds are skipped, and finish() chooses the incomplete text.
        if (stopped) l = o.attemptsPerTip;
        result_.attempts.push_back(l);
        if (lastRejected >= 0) reportTestedRows(lastRejected);
        host_->progress(RunProgress{k, total, l, o.attemptsPerTip});
        if (l >= o.attemptsPerTip) continue;

        const Candidate& c = search.candidate();
        // The accepted tip joins the rows, so the next candidates are compared with it too.
        search.addRow(c.numbers());
        std::string line = tipLineFor(c, o.systemText);
        result_.added.push_back(line);
        host_->appendTip(line);
    }
    // finish() compares these two, so they must come from the same moment. If the list was already
    // full, l is still 0 and the run counts as completed.
    lastL_ = l;
    options_.attemptsPerTip = o.attemptsPerTip;
    result_.reachedLastFilter = search.reachedLastFilter();
    // Tested first, because a stop also raises l to the limit and would otherwise read as
    // exhausted.
    if (stopped) result_.end = RunEnd::Stopped;
    else if (l >= o.attemptsPerTip) result_.end = RunEnd::Exhausted;
    else result_.end = RunEnd::Completed;
}

void GeneratorRun::finish() {
    host_->setBusy(false);
    std::string text = lastL_ < options_.attemptsPerTip ? kRunCompletedText : kRunIncompleteText;
    if (result_.poolTruncated) text += kPoolFullSuffix;
    reportMessage(text);
    // Undoes the switched-off pair rule and returns the three hit limits as they stood when the
    // run began.
    host_->restoreOptions(saved_.pairRule, saved_.currentDrawHits, saved_.previousDrawHits, saved_.windowHits);
    result_.evaluateList = true;
}

RunResult GeneratorRun::run() {
    if (prepare()) {
        search();
        finish();
    }
    return result_;
}

// Second half of run() for a caller that has already run prepare() successfully. The host is
// replaced first, so all calls of the search go to the new one.
RunResult GeneratorRun::searchAndFinish(RunHost& host) {
    host_ = &host;
    search();
    finish();
    return result_;
}

std::optional<std::uint32_t> luckyNumberSeed(const std::string& text) {
    auto v = parseInt(text);
    if (!v) return std::nullopt;
    // Goes through a signed 32-bit value, so a negative number wraps to a large seed: -1 gives
    // 4294967295.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(*v));
}

std::optional<std::string> askLuckyNumber(Prompts& ask, RandomGenerator& random) {
    // Shown as signed, the reverse of the conversion below, so confirming the preset sets the same
    // seed again.
    std::string preset = std::to_string(static_cast<std::int32_t>(random.seed()));
    std::string answer = ask.input("Ihre Glückszahl (1-99999999)?",
                                   "Geben Sie Ihre GlücksZahl für den Zufallsgenerator ein!", preset);
    auto v = parseInt(answer);
    // An unreadable answer leaves the generator's seed as it was; the caller recognises this by
    // the empty result.
    if (!v) {
        ask.message("\"" + answer + "\" ist keine Glückszahl: bitte eine ganze Zahl von 1 bis 99999999 eingeben.");
        return std::nullopt;
    }
    random.setSeed(static_cast<std::uint32_t>(static_cast<std::int32_t>(*v)));
    return "GlücksZahl " + std::to_string(*v) + " gesetzt";
}

}  // namespace quintor
