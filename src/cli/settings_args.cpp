/*
 * Turns command line options into the settings and inputs of a run. Values from a settings file
 * are loaded first and the --set assignments are laid over them, after which rules that span
 * several values are applied. Errors are reported here, and callers only pass on the returned exit
 * code or end with 2 after a bad date. Controls that are not stored travel separately in
 * UnstoredControls.
 */
#include "cli/settings_args.h"

#include <ostream>

#include "app/qsettings_store.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "tips/komplettcheck.h"
#include "tips/tip_line.h"

namespace quintor::cli {
namespace {

// The words are matched exactly, so "Ja" or an empty value gives nullopt, which the caller reports
// instead of taking it as off.
std::optional<bool> parseSwitch(const std::string& v) {
    if (v == "1" || v == "true" || v == "ja" || v == "an") return true;
    if (v == "0" || v == "false" || v == "nein" || v == "aus") return false;
    return std::nullopt;
}

// "UpDown9" with the prefix "UpDown" gives 9; "UpDown" alone or "UpDownx" gives -1. Callers test
// for 0 or more, so a negative number in the name counts as no match too.
int numberAfter(const std::string& name, const std::string& prefix) {
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return -1;
    auto n = parseInt(name.substr(prefix.size()));
    return n ? *n : -1;
}

}  // namespace

std::string applySetting(const std::string& assignment, AppSettings& s, UnstoredControls& u) {
    // The first equals sign splits, so a value may contain more of them: "ComboBox1=a=b" sets
    // "a=b".
    auto eq = assignment.find('=');
    if (eq == std::string::npos) return "--set braucht NAME=WERT, nicht \"" + assignment + "\".";
    std::string name = assignment.substr(0, eq), value = assignment.substr(eq + 1);
    // Stored unchecked, because whether the text fits depends on the tip size, which a later --set
    // may still change. readRunSettings checks it at the end.
    if (name == "ComboBox1") {
        u.systemText = value;
        return {};
    }
    // Writes the target only after the value was understood, so a failed assignment leaves the old
    // state.
    auto needSwitch = [&](bool& target) -> std::string {
        auto b = parseSwitch(value);
        if (!b) return name + " braucht 0 oder 1, nicht \"" + value + "\".";
        target = *b;
        return {};
    };
    // The switches that are not stored go by their object name.
    if (name == def(Switch::SaturdayDraws).objectName()) return needSwitch(u.saturday);
    if (name == def(Switch::WednesdayDraws).objectName()) return needSwitch(u.wednesday);
    if (name == def(Switch::ClearBeforeRun).objectName()) return needSwitch(u.clearList);
    // The spelling of the prefix is part of the accepted names and must stay as it is. A number
    // that belongs to no stored switch is refused like an unknown name.
    if (int box = numberAfter(name, "Chekcbox"); box >= 0) {
        const SwitchDef* d = switchByControl(box);
        if (!d || !d->stored) return "Unbekannter Wert \"" + name + "\".";
        bool on = false;
        if (auto err = needSwitch(on); !err.empty()) return err;
        s.setFlag(d->id, on);
        return {};
    }
    // Parsed once for both kinds of numeric setting below; each reports a missing number itself,
    // so an unknown name is still reported as unknown.
    auto whole = parseInt(value);
    if (int n = numberAfter(name, "UpDown"); n >= 0) {
        const ValueDef* d = valueByControl(n);
        if (!d) return "Unbekannter Wert \"" + name + "\".";
        if (!whole) return name + " braucht eine ganze Zahl, nicht \"" + value + "\".";
        s.setSpin(d->id, *whole);  // kept within the value's range
        return {};
    }
    if (name == "RadioGroup1" || name == "RadioGroup2") {
        // The two groups differ only in range, 0 to 2 and 0 to 4. Values outside are refused, not
        // clamped as the UpDown values are.
        int max = name == "RadioGroup1" ? 2 : 4;
        if (!whole || *whole < 0 || *whole > max)
            return name + " braucht eine Zahl von 0 bis " + std::to_string(max) + ", nicht \"" + value + "\".";
        (name == "RadioGroup1" ? s.superzahlChoice : s.lotNumberChoice) = *whole;
        return {};
    }
    return "Unbekannter Wert \"" + name + "\" (erlaubt: Chekcbox1..39, UpDown1..24, RadioGroup1, RadioGroup2, "
           "CheckBox16, CheckBox17, CheckBox28, ComboBox1).";
}

std::optional<int> readRunSettings(Context& ctx, const Args& a, const std::string& command, RunSettings& out) {
    if (const auto* file = a.get("settings")) {
        const auto bytes = readFileBytes(*file);
        if (!bytes) {
            ctx.err << "Fehler: Die Einstellungsdatei \"" << *file << "\" " << unreadableReason(*file) << ".\n";
            return 1;
        }
        // The raw bytes are judged first, and the status of QSettings is asked only if they
        // passed, so the earlier reason is the one reported.
        std::string why = settingsFileProblem(*bytes);
        QSettingsStore store(QString::fromStdString(*file));
        if (why.empty() && store.settings().status() != QSettings::NoError) why = "ihr Format ist fehlerhaft";
        if (!why.empty()) {
            ctx.err << "Fehler: Die Einstellungsdatei \"" << *file << "\" kann nicht als Einstellungen gelesen werden: "
                    << why << ".\n";
            return 1;
        }
        for (const auto& bad : loadSettings(store, out.settings))
            ctx.err << "Hinweis: Der Wert \"" << bad << "\" der Einstellungsdatei ist unbrauchbar; es gilt die Vorgabe.\n";
    }
    // Applied in the order given, so a repeated name takes its last value. The first bad
    // assignment ends the command.
    for (const auto& assignment : a.all("set"))
        if (auto e = applySetting(assignment, out.settings, out.unstored); !e.empty())
            return usageError(ctx, command, e);
    // As at start: the largest allowed overlap is never below the smallest required one.
    if (out.settings.spin(Value::MaxOverlap) < out.settings.spin(Value::MinOverlap))
        out.settings.setSpin(Value::MaxOverlap, out.settings.spin(Value::MinOverlap));
    // Runs after all assignments, so the order of ComboBox1 and the tip size on the command line
    // does not matter.
    if (out.unstored.systemText)
        if (std::string why = systemTextProblem(*out.unstored.systemText, out.settings.spin(Value::TipSize));
            !why.empty())
            return usageError(ctx, command, "ComboBox1: " + why);
    return std::nullopt;
}

// Without the option the target keeps the caller's default, and true is returned. An invalid date
// leaves it unchanged as well.
bool readDateOption(Context& ctx, const Args& a, const std::string& name, const std::string& command,
                    DayNumber& target) {
    const auto* d = a.get(name);
    if (!d) return true;
    auto p = parseDate(*d);
    if (!p) {
        usageError(ctx, command, "Ungültiges Datum \"" + *d + "\".");
        return false;
    }
    target = *p;
    return true;
}

// Here nullopt means go on, with or without a file; lines is replaced only after a successful
// read.
std::optional<int> readExistingTips(Context& ctx, const Args& a, std::vector<std::string>& lines) {
    const auto* file = a.get("existing");
    if (!file) return std::nullopt;
    auto read = readTextLines(*file);
    if (!read) {
        ctx.err << "Fehler: Die Tippdatei \"" << *file << "\" " << unreadableReason(*file) << ".\n";
        return 1;
    }
    lines = cleanTipList(*read);
    return std::nullopt;
}

std::string systemBoxText(const RunSettings& rs) {
    if (rs.unstored.systemText) return *rs.unstored.systemText;
    auto entries = systemBoxEntries(rs.settings.spin(Value::TipSize));
    if (entries.empty()) return {};
    // A stored index can lie outside the list for another tip size. With three entries, index 5 or
    // -1 falls back to entry 0.
    const int chosen = rs.settings.systemIndex;
    return entries[static_cast<size_t>(chosen >= 0 && chosen < static_cast<int>(entries.size()) ? chosen : 0)];
}

}  // namespace quintor::cli
