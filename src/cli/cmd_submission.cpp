// quintor-cli cost, superzahl, losnummer: the parts of "Tipp abgeben" without the dialog.
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/settings_model.h"
#include "base/dates.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "cli/settings_args.h"
#include "generator/run.h"
#include "online/costs.h"
#include "online/lot_number.h"
#include "online/superzahl_choice.h"

namespace quintor::cli {

namespace {

// The seed of the program's random generator; false after a usage message.
bool readSeed(Context& ctx, const Args& a, const std::string& command, std::uint32_t& seed) {
    // There is no fallback: a missing seed is an error, just like one that luckyNumberSeed cannot
    // read. seed is written only on success.
    const auto* text = a.get("seed");
    if (!text) {
        usageError(ctx, command, "--seed N fehlt (der Startwert des Zufallsgenerators).");
        return false;
    }
    auto v = luckyNumberSeed(*text);
    if (!v) {
        usageError(ctx, command, "--seed erwartet eine ganze Zahl, nicht \"" + *text + "\".");
        return false;
    }
    seed = *v;
    return true;
}

// Rounds to two decimals, halves away from zero, for the JSON numbers: 12.346 becomes 1234.6, then
// 1235, then 12.35. The text output formats the unrounded amount instead.
double cents(double amount) { return std::round(amount * 100) / 100; }

}  // namespace

// Works out what a tip file costs to submit: the lines give the row amount, total and tips per
// slip give the number of slips, and costOf combines both with the boxes and fees. The file is
// read before the number options, because it supplies the default for the total.
int runCost(Context& ctx, const std::vector<std::string>& argv) {
    const std::string cmd = "cost";
    Args a = Args::parse(argv, {"per-slip", "total", "days", "ein", "zwei"}, {"spiel77", "super6", "glueck", "json"});
    if (!a.error.empty()) return usageError(ctx, cmd, a.error);
    if (a.positional.size() != 1) return usageError(ctx, cmd, "Genau eine Datei mit Tippzeilen angeben.");
    auto lines = readTextLines(a.positional[0]);
    if (!lines) {
        ctx.err << "Fehler: Die Tippdatei \"" << a.positional[0] << "\" kann nicht gelesen werden.\n";
        return 1;
    }
    const ValueDef& perSlipDef = def(Value::TipsPerSlip);
    const ValueDef& totalDef = def(Value::TipsTotal);
    int perSlip = perSlipDef.defaultValue;
    // The number of lines read, unless --total replaces it. --total affects only the slip count;
    // the row amount still comes from the lines of the file.
    int total = static_cast<int>(lines->size());
    if (!readIntOption(ctx, a, cmd, "per-slip", perSlipDef.min, perSlipDef.max, perSlip)) return 2;
    if (!readIntOption(ctx, a, cmd, "total", totalDef.min, totalDef.max, total)) return 2;

    SubmissionBoxes boxes;
    if (!readSubmissionBoxes(ctx, a, cmd, boxes)) return 2;
    const Fees fees = readFees(a);

    const double rows = rowAmountOfList(*lines);
    const int slips = slipCount(total, perSlip);
    const Cost cost = costOf(rows, slips, boxes, fees);
    const std::string label = costLabel(cost.total);
    if (a.has("json")) {
        // ordered_json keeps the keys in the order they are assigned here; nlohmann::json would
        // sort them.
        nlohmann::ordered_json j;
        j["tipppreis"] = cents(rows);
        j["scheine"] = slips;
        j["preis"] = cents(cost.total);
        j["label"] = label;
        ctx.out << j.dump() << "\n";
    } else {
        ctx.out << "Tipppreis: " << formatFixed(rows, 2) << "\nScheine: " << slips
                << "\nPreis: " << formatFixed(cost.total, 2) << "\nKosten: " << label << "\n";
    }
    return 0;
}

// Gathers a rule, a window of draws and a seed, and lets chooseSuperzahl pick the digit from them.
// The options are all checked before the history is read, so a usage error shows up even without a
// history file.
int runSuperzahl(Context& ctx, const std::vector<std::string>& argv) {
    const std::string cmd = "superzahl";
    Args a = Args::parse(argv, {"option", "x", "seed", "date", "start", "days"}, {"checkbox37", "json"});
    if (!a.error.empty()) return usageError(ctx, cmd, a.error);
    if (!a.positional.empty()) return usageError(ctx, cmd, "Unerwartetes Argument \"" + a.positional[0] + "\".");
    // The variable below starts at 0, which is itself a legal choice, so a missing --option has to
    // be caught here.
    if (!a.has("option")) return usageError(ctx, cmd, "--option 0, 1 oder 2 fehlt.");
    int option = 0;
    if (!readIntOption(ctx, a, cmd, "option", 0, 2, option)) return 2;
    SuperzahlRule rule;
    // The cast relies on the range 0 to 2 enforced just above.
    rule.option = static_cast<SuperzahlOption>(option);
    rule.avoidRecent = a.has("checkbox37");
    const ValueDef& xDef = def(Value::RecentSuperzahlDraws);
    rule.recentDraws = xDef.defaultValue;
    if (!readIntOption(ctx, a, cmd, "x", xDef.min, xDef.max, rule.recentDraws)) return 2;

    std::uint32_t seed = 0;
    // A seed is required only for the random choice, but one given with another option is still
    // checked. Without either, the generator starts from 0.
    if (rule.option == SuperzahlOption::Random || a.has("seed"))
        if (!readSeed(ctx, a, cmd, seed)) return 2;
    StatsContext window;
    window.reference = today();
    window.start = defaultStatisticsStart();
    if (!readDateOption(ctx, a, "date", cmd, window.reference)) return 2;
    if (!readDateOption(ctx, a, "start", cmd, window.start)) return 2;
    if (const auto* d = a.get("days")) {
        auto days = parseDays(*d);
        if (!days) return usageError(ctx, cmd, "--days erwartet sa,mi, sa, mi oder none, nicht \"" + *d + "\".");
        window.days = *days;
    }

    HistoryLoad h;
    // The file is read only if the rule depends on past draws; otherwise h.records stays empty and
    // a missing file does not matter.
    if (superzahlChoiceNeedsHistory(rule) && !readHistoryFile(ctx, h)) return 1;
    RandomGenerator random(seed);
    const int s = chooseSuperzahl(rule, h.records, window, random).digit;
    if (a.has("json")) ctx.out << nlohmann::json{{"s", s}}.dump() << "\n";
    else ctx.out << s << "\n";
    return 0;
}

// Either looks up a lot number in the draw history (--search) or generates one. The two routes
// share no options: generating needs mode, last digit and seed, and searching refuses all of them.
int runLosnummer(Context& ctx, const std::vector<std::string>& argv) {
    const std::string cmd = "losnummer";
    Args a = Args::parse(argv, {"mode", "ss", "seed", "search"}, {"json"});
    if (!a.error.empty()) return usageError(ctx, cmd, a.error);
    if (!a.positional.empty()) return usageError(ctx, cmd, "Unerwartetes Argument \"" + a.positional[0] + "\".");

    if (const auto* text = a.get("search")) {
        // Even --json is refused, since the search prints its message as plain text only.
        if (a.has("mode") || a.has("ss") || a.has("seed") || a.has("json"))
            return usageError(ctx, cmd, "--search steht allein.");
        const auto digits = lotDigitsFromText(*text);
        if (!digits) return usageError(ctx, cmd, "--search erwartet eine Losnummer aus 7 Ziffern, nicht \"" + *text + "\".");
        HistoryLoad h;
        if (!readHistoryFile(ctx, h)) return 1;
        ctx.out << searchLotNumber(*digits, h.records).message << "\n";
        return 0;
    }

    if (!a.has("mode")) return usageError(ctx, cmd, "--mode 0 bis 4 (oder --search) fehlt.");
    if (!a.has("ss")) return usageError(ctx, cmd, "--ss (die Superzahl, die letzte Ziffer) fehlt.");
    // Both zeros are valid values, so it is the two has() checks above that make these options
    // mandatory.
    int mode = 0, ss = 0;
    if (!readIntOption(ctx, a, cmd, "mode", 0, kLotNumberModes - 1, mode)) return 2;
    if (!readIntOption(ctx, a, cmd, "ss", 0, 9, ss)) return 2;
    std::uint32_t seed = 0;
    if (!readSeed(ctx, a, cmd, seed)) return 2;
    HistoryLoad h;
    // Mode 0 is generated without the history, and h.records is empty then; every higher mode
    // fails with 1 if the file cannot be read.
    if (mode > 0 && !readHistoryFile(ctx, h)) return 1;
    RandomGenerator random(seed);
    const LotGeneration g = generateLotNumber(mode, ss, h.records, random);
    if (a.has("json")) {
        nlohmann::ordered_json j;
        j["losnr"] = lotNumberText(g.digits);
        // The generator returns a mode next to the digits; only the JSON form passes it on.
        j["mode_after"] = g.mode;
        ctx.out << j.dump() << "\n";
    } else {
        ctx.out << lotNumberText(g.digits) << "\n";
    }
    return 0;
}

}  // namespace quintor::cli
