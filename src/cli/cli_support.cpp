/*
 * Turns the words after a subcommand into options and positional arguments, and option texts into
 * checked values. Args::parse prints nothing: it stores the first problem in `error`, which a
 * caller has to test before using the rest. The readers that can refuse a value take the Context,
 * write the message themselves and return false, after which the caller only has to choose its
 * exit code. Usage messages go through usageError, whose return value of 2 serves as that code.
 */
#include <algorithm>
#include <ostream>

#include "base/numbers.h"
#include "cli/cli.h"

namespace quintor::cli {

// Stops at the first problem and keeps what was collected until then. "--seed 5" and "--seed=5"
// both store {"seed", "5"}. A bare "--" and words with a single dash fail the length or prefix
// test and become positional.
Args Args::parse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                 const std::vector<std::string>& flags) {
    Args a;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (s.size() > 2 && s.rfind("--", 0) == 0) {
            std::string name = s.substr(2), value;
            auto eq = name.find('=');
            bool hasInline = eq != std::string::npos;
            if (hasInline) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
            bool takesValue = std::find(valued.begin(), valued.end(), name) != valued.end();
            bool isFlag = std::find(flags.begin(), flags.end(), name) != flags.end();
            if (takesValue) {
                if (!hasInline) {
                    if (i + 1 >= args.size()) {
                        a.error = "Option --" + name + " braucht einen Wert.";
                        return a;
                    }
                    // The following word is consumed whatever it looks like, and the extra ++i
                    // keeps the loop from reading it again.
                    value = args[++i];
                }
                a.options.emplace_back(name, value);
            } else if (isFlag && !hasInline) {
                a.options.emplace_back(name, "");
            } else {
                a.error = "Unbekannte Option --" + name + ".";
                return a;
            }
        } else {
            a.positional.push_back(s);
        }
    }
    return a;
}

// The last occurrence wins, so "--set a --set b" yields "b". The pointer refers into `options` and
// is valid only while this Args lives unchanged.
const std::string* Args::get(const std::string& name) const {
    const std::string* r = nullptr;
    for (const auto& [k, v] : options)
        if (k == name) r = &v;
    return r;
}

std::vector<std::string> Args::all(const std::string& name) const {
    std::vector<std::string> r;
    for (const auto& [k, v] : options)
        if (k == name) r.push_back(v);
    return r;
}

bool readHistoryFile(Context& ctx, HistoryLoad& h) {
    h = loadHistory(historyFilePath(ctx.home));
    // Tested before ok() so that a missing file gets the hint to import instead of a general load
    // error.
    if (h.missing) {
        ctx.err << "Fehler: Lesen Sie zuerst die Daten der Ziehungen ein (quintor-cli import DATEI).\n";
        return false;
    }
    if (!h.ok()) {
        ctx.err << "Fehler: " << h.error << "\n";
        return false;
    }
    return true;
}

std::optional<DrawDayFilter> parseDays(const std::string& text) {
    if (text == "sa,mi" || text == "mi,sa") return DrawDayFilter{true, true};
    if (text == "sa") return DrawDayFilter{true, false};
    if (text == "mi") return DrawDayFilter{false, true};
    if (text == "none") return DrawDayFilter{false, false};
    return std::nullopt;
}

// A whole number option within [lo, hi]; false after a usage message.
bool readIntOption(Context& ctx, const Args& a, const std::string& command, const std::string& name, int lo, int hi,
                   int& target) {
    const auto* text = a.get(name);
    // An absent option leaves `target` alone, so the caller must set the default beforehand.
    if (!text) return true;
    auto v = parseInt(*text);
    if (!v || *v < lo || *v > hi) {
        usageError(ctx, command, "--" + name + " erwartet eine ganze Zahl von " + std::to_string(lo) + " bis " +
                                     std::to_string(hi) + ", nicht \"" + *text + "\".");
        return false;
    }
    target = *v;
    return true;
}

Fees readFees(const Args& a) {
    const auto* ein = a.get("ein");
    const auto* zwei = a.get("zwei");
    // The defaults are texts with a decimal comma, so they take the same path as typed fees.
    return feesFromTexts(ein ? *ein : "0,50", zwei ? *zwei : "1,00");
}

bool readSubmissionBoxes(Context& ctx, const Args& a, const std::string& command, SubmissionBoxes& boxes) {
    // The preset comes first because --days, if given, overwrites both days.
    presetDrawDays(boxes, today());
    if (const auto* d = a.get("days")) {
        auto days = parseDays(*d);
        if (!days) {
            usageError(ctx, command, "--days erwartet sa,mi, sa, mi oder none, nicht \"" + *d + "\".");
            return false;
        }
        boxes.saturday = days->saturday;
        boxes.wednesday = days->wednesday;
    }
    boxes.spiel77 = a.has("spiel77");
    boxes.super6 = a.has("super6");
    boxes.glueck = a.has("glueck");
    return true;
}

int usageError(Context& ctx, const std::string& command, const std::string& text) {
    ctx.err << "Fehler: " << text << "\n";
    for (const auto& c : commands())
        if (command == c.name) ctx.err << "Aufruf: quintor-cli [--home ORDNER] " << c.name << " " << c.usage << "\n";
    return 2;
}

}  // namespace quintor::cli
