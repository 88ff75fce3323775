// quintor-cli tips: one generator run without windows, as "Tipps berechnen" after the lucky number.
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <ostream>

#include "app/qsettings_store.h"
#include "app/settings_model.h"
#include "base/dates.h"
#include "base/json_output.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "cli/settings_args.h"
#include "draws/current_draw.h"
#include "draws/history_file.h"
#include "generator/run.h"
#include "tips/komplettcheck.h"
#include "tips/reduced_system.h"
#include "tips/tip_line.h"

namespace quintor::cli {

namespace {

// The main window as the run sees it, without a screen.
struct CliHost : RunHost {
    GeneratorOptions opts;
    std::vector<std::string> list;
    StatusReport status;  // the texts the run reported last
    std::ostream& err;

    explicit CliHost(std::ostream& e) : err(e) {}
    GeneratorOptions options() override { return opts; }
    void showTestedRows(const std::string& text) override { status.summary = text; }
    void showRunMessage(const std::string& text) override { status.detail = text; }
    void clearTipList() override { list.clear(); }
    void appendTip(const std::string& line) override { list.push_back(line); }
    void setPairRule(bool on) override { opts.setFlag(Switch::ForcePair, on); }
    void setAttemptsPerTip(long v) override { opts.attemptsPerTip = v; }
    void message(const std::string& text) override { err << "Meldung: " << text << "\n"; }
};

}  // namespace

int runTips(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"seed", "settings", "set", "date", "start", "existing"}, {"json"});
    if (!a.error.empty()) return usageError(ctx, "tips", a.error);
    if (!a.positional.empty()) return usageError(ctx, "tips", "Unerwartetes Argument \"" + a.positional[0] + "\".");

    const std::string* seedText = a.get("seed");
    if (!seedText) return usageError(ctx, "tips", "--seed (die Glückszahl) fehlt.");
    auto seed = luckyNumberSeed(*seedText);
    if (!seed) return usageError(ctx, "tips", "Die Glückszahl \"" + *seedText + "\" ist keine ganze Zahl im Bereich von -2147483648 bis 2147483647.");

    RunSettings rs;
    if (auto code = readRunSettings(ctx, a, "tips", rs)) return *code;
    AppSettings& settings = rs.settings;
    UnstoredControls& unstored = rs.unstored;

    DayNumber reference = today();
    if (!readDateOption(ctx, a, "date", "tips", reference)) return 2;
    DayNumber start = settings.statisticsStart;
    if (!readDateOption(ctx, a, "start", "tips", start)) return 2;

    const std::string systemText = systemBoxText(rs);

    RunInput in;
    in.history = loadHistory(historyFilePath(ctx.home));
    in.referenceDate = reference;
    in.statisticsStart = start;
    if (auto code = readExistingTips(ctx, a, in.tipList)) return *code;
    ReducedSystemLibrary systems(reducedSystemFolder(ctx.home));
    in.systems = &systems;
    RandomGenerator random(*seed);
    in.random = &random;

    CliHost host(ctx.err);
    host.opts = GeneratorOptions::from(settings, unstored.saturday, unstored.wednesday, unstored.clearList, systemText);
    host.list = in.tipList;
    HistoryLoad history = in.history;
    GeneratorRun run(host, std::move(in));
    RunResult r = run.run();
    if (r.end == RunEnd::NoHistory) return 1;

    std::vector<std::string> list = host.list;
    // The status texts as the window shows them at the end: after the list evaluation the best
    // hit replaces the tested rows.
    StatusReport status = host.status;
    if (r.evaluateList) {
        // The current draw for the reference date, and the whole list evaluated against it.
        KomplettcheckInput k;
        k.tipLines = list;
        k.draw = history.records[static_cast<size_t>(drawIndexForDate(history.records, r.referenceDate))];
        k.systemBoxText = systemText;
        k.systems = &systems;
        KomplettcheckResult kc = Komplettcheck(k);
        list = kc.tipLines;
        status.summary = kc.bestHitText;
    }

    if (a.has("json")) {
        Json j = {{"tips", list}, {"panel0", status.summary}, {"panel1", status.detail}, {"attempts", r.attempts}};
        ctx.out << jsonSpaced(j) << "\n";
    } else {
        // Standard output is the list alone, so that it can be saved as a tip file.
        for (const auto& line : list) ctx.out << line << "\n";
        ctx.err << status.summary << "\n" << status.detail << "\n";
    }
    switch (r.end) {
        case RunEnd::Completed: return 0;
        case RunEnd::Exhausted:
        case RunEnd::Stopped: return 3;
        default: return 1;
    }
}

}  // namespace quintor::cli
