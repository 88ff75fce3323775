// quintor-cli backtest, repeat-test, tip-search: the back-tests without windows.
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/settings_model.h"
#include "backtest/historical_analysis.h"
#include "backtest/repeat_test.h"
#include "backtest/tip_search.h"
#include "base/dates.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "cli/settings_args.h"
#include "draws/current_draw.h"
#include "generator/run.h"
#include "tips/komplettcheck.h"
#include "tips/reduced_system.h"

namespace quintor::cli {

namespace {

// Sends progress messages to the error stream, so that standard output carries nothing but the
// report or its JSON. It keeps a reference to the stream, which must outlive the host.
struct CliBacktestHost : BacktestHost {
    std::ostream& err;
    explicit CliBacktestHost(std::ostream& e) : err(e) {}
    void message(const std::string& text) override { err << "Meldung: " << text << "\n"; }
};

// Each pair becomes an array of two numbers, so {3, 12} is written as [3,12]. Starting from
// array() makes an empty histogram come out as [] and not as null.
nlohmann::json countsJson(const HitHistogram& h) {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& pair : h) rows.push_back({pair[0], pair[1]});
    return rows;
}

// Writes "Test.txt" into Home and prints the report (or its JSON form).
int finishReport(Context& ctx, const std::vector<std::string>& report, const HitCounters& counters, bool json) {
    std::string error;
    // A failed write is reported but does not hold back the output: the report is still printed,
    // and only the exit code at the end turns to 1.
    if (!writeReport(ctx.home, report, &error)) ctx.err << "Fehler: " << error << "\n";
    if (json) {
        std::string text;
        // The JSON form carries the report as one string, with CR LF after every line including
        // the last.
        for (const auto& l : report) text += l + "\r\n";
        nlohmann::json j = {{"report", text},
                            {"passes", counters.passes},
                            {"saturday", countsJson(counters.saturday)},
                            {"wednesday", countsJson(counters.wednesday)}};
        ctx.out << j.dump() << "\n";
    } else {
        for (const auto& l : report) ctx.out << l << "\n";
    }
    return error.empty() ? 0 : 1;
}

bool readDays(Context& ctx, const Args& a, const std::string& command, DrawDayFilter& days) {
    const auto* d = a.get("days");
    // Without --days the filter keeps the value the caller's input structure started with.
    if (!d) return true;
    auto v = parseDays(*d);
    if (!v) {
        usageError(ctx, command, "--days erwartet sa,mi, sa, mi oder none, nicht \"" + *d + "\".");
        return false;
    }
    days = *v;
    return true;
}

}  // namespace

// Checks the call from the cheap parts to the costly ones: options, lucky number, settings, dates,
// then the existing tips. Wrong usage ends with 2, and a back-test that does not complete ends
// with 1.
int runBacktest(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"seed", "date", "today", "settings", "set", "start", "existing"}, {"json"});
    if (!a.error.empty()) return usageError(ctx, "backtest", a.error);
    if (!a.positional.empty()) return usageError(ctx, "backtest", "Unerwartetes Argument \"" + a.positional[0] + "\".");
    const std::string* seedText = a.get("seed");
    if (!seedText) return usageError(ctx, "backtest", "--seed (die Glückszahl) fehlt.");
    auto seed = luckyNumberSeed(*seedText);
    if (!seed) return usageError(ctx, "backtest", kLuckyNumberError + std::string(": \"") + *seedText + "\".");

    RunSettings rs;
    if (auto code = readRunSettings(ctx, a, "backtest", rs)) return *code;
    AnalysisInput in;
    in.historyPath = historyFilePath(ctx.home);
    // Both dates start as today and the statistics start comes from the settings, so the date
    // options below only need to replace what the user gave.
    in.chosenDate = today();
    in.today = today();
    in.statisticsStart = rs.settings.statisticsStart;
    // The chain stops at the first option that is refused, so the later ones are not read.
    if (!readDateOption(ctx, a, "date", "backtest", in.chosenDate) ||
        !readDateOption(ctx, a, "today", "backtest", in.today) ||
        !readDateOption(ctx, a, "start", "backtest", in.statisticsStart))
        return 2;
    if (auto code = readExistingTips(ctx, a, in.tipList)) return *code;
    in.options = GeneratorOptions::from(rs.settings, rs.unstored.saturday, rs.unstored.wednesday,
                                        rs.unstored.clearList, systemBoxText(rs));
    in.onlyAfterHit = rs.settings.flag(Switch::RecomputeOnlyAfterThree);
    in.luckyNumber = *seed;
    // `in` holds only pointers to `systems` and `random`. Both must stay in this scope until
    // runHistoricalAnalysis has returned.
    ReducedSystemLibrary systems(reducedSystemFolder(ctx.home));
    in.systems = &systems;
    RandomGenerator random;
    in.random = &random;

    CliBacktestHost host(ctx.err);
    AnalysisResult r = runHistoricalAnalysis(host, in);
    // An incomplete run leaves before finishReport, so no report file is written and nothing goes
    // to standard output.
    if (r.end != BacktestEnd::Completed) return 1;
    return finishReport(ctx, r.report, r.counters, a.has("json"));
}

// Looks up the starting draw for the chosen date, runs the test from there and hands the result to
// finishReport, as runBacktest does.
int runRepeatTestCommand(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"offset", "date", "today", "days"}, {"json"});
    if (!a.error.empty()) return usageError(ctx, "repeat-test", a.error);
    if (!a.positional.empty()) return usageError(ctx, "repeat-test", "Unerwartetes Argument \"" + a.positional[0] + "\".");
    const std::string* offsetText = a.get("offset");
    // A missing --offset and an unreadable one both become nullopt, so the single check below
    // covers them together with values outside 1 to 3.
    auto offset = offsetText ? parseInt(*offsetText) : std::nullopt;
    if (!offset || *offset < 1 || *offset > 3) return usageError(ctx, "repeat-test", "--offset erwartet 1, 2 oder 3.");
    DayNumber date = today(), now = today();
    RepeatTestInput in;
    // The end of the passes does not depend on today (see runRepeatTest); the option is read for
    // the same call as the other back-tests.
    if (!readDateOption(ctx, a, "date", "repeat-test", date) || !readDateOption(ctx, a, "today", "repeat-test", now) ||
        !readDays(ctx, a, "repeat-test", in.days))
        return 2;
    // Loaded here only to turn the date into a position. The test itself receives the path of the
    // file, not these records.
    HistoryLoad h;
    if (!readHistoryFile(ctx, h)) return 1;
    in.historyPath = historyFilePath(ctx.home);
    in.offset = *offset;
    // A negative index from the lookup becomes 0, so the test then starts at the first record.
    in.startPosition = std::max(0, drawIndexForDate(h.records, date));

    CliBacktestHost host(ctx.err);
    RepeatTestResult r = runRepeatTest(host, in);
    if (r.end != BacktestEnd::Completed) return 1;
    return finishReport(ctx, r.report, r.counters, a.has("json"));
}

// Prints each hit while the search runs and the date of a draw as the last line. There is no JSON
// form and no report file, so finishReport is not used.
int runTipSearchCommand(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"threshold", "start", "date", "days"}, {});
    if (!a.error.empty()) return usageError(ctx, "tip-search", a.error);
    if (a.positional.size() != 1) return usageError(ctx, "tip-search", "Genau eine Tippdatei erwartet.");
    const std::string* thresholdText = a.get("threshold");
    auto threshold = thresholdText ? parseInt(*thresholdText) : std::nullopt;
    if (!threshold) return usageError(ctx, "tip-search", "--threshold erwartet eine ganze Zahl.");
    TipSearchInput in;
    in.threshold = *threshold;
    in.chosenDate = today();
    in.statisticsStart = defaultStatisticsStart();
    if (!readDateOption(ctx, a, "start", "tip-search", in.statisticsStart) ||
        !readDateOption(ctx, a, "date", "tip-search", in.chosenDate) || !readDays(ctx, a, "tip-search", in.days))
        return 2;
    // The tip file is read before the history, so an unreadable tip file is the first of the two
    // to be reported.
    auto lines = readTextLines(a.positional[0]);
    if (!lines) {
        ctx.err << "Fehler: Die Tippdatei \"" << a.positional[0] << "\" kann nicht gelesen werden.\n";
        return 1;
    }
    HistoryLoad h;
    if (!readHistoryFile(ctx, h)) return 1;
    in.historyPath = historyFilePath(ctx.home);
    in.tipList = *lines;
    ReducedSystemLibrary systems(reducedSystemFolder(ctx.home));
    in.systems = &systems;

    // The hits as they are found, one per line.
    struct Host : CliBacktestHost {
        using CliBacktestHost::CliBacktestHost;
        // The inherited constructor takes only the error stream, so `out` starts as null. It has
        // to be set before runTipSearch, because message() dereferences it without a test.
        std::ostream* out = nullptr;
        // Replaces the base version, which would send the hits to the error stream behind
        // "Meldung: ".
        void message(const std::string& text) override { *out << text << "\n"; }
    } host(ctx.err);
    host.out = &ctx.out;
    TipSearchResult r = runTipSearch(host, in);
    if (r.end != BacktestEnd::Completed) return 1;
    // With no draw examined, the draw shown for the chosen date stays the current one.
    int shown = r.lastPosition >= 0 ? r.lastPosition : drawIndexForDate(h.records, in.chosenDate);
    ctx.out << formatDate(h.records[static_cast<size_t>(shown)].date) << "\n";
    return 0;
}

}  // namespace quintor::cli
