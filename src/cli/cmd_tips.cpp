// quintor-cli tips: one generator run without windows, as "Tipps berechnen" after the lucky number.
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <ostream>

#include "app/qsettings_store.h"
#include "app/settings_model.h"
#include "base/dates.h"
#include "base/json.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "draws/current_draw.h"
#include "draws/history_file.h"
#include "generator/run.h"
#include "tips/komplettcheck.h"
#include "tips/reduced_system.h"
#include "tips/tip_line.h"

namespace quintor::cli {

namespace {

// The controls a run reads that are not stored with the settings.
struct UnstoredControls {
    bool saturday = true;     // CheckBox16
    bool wednesday = true;    // CheckBox17
    bool clearList = true;    // CheckBox28
    std::optional<std::string> systemText;  // ComboBox1
};

std::optional<bool> parseSwitch(const std::string& v) {
    if (v == "1" || v == "true" || v == "ja" || v == "an") return true;
    if (v == "0" || v == "false" || v == "nein" || v == "aus") return false;
    return std::nullopt;
}

int numberAfter(const std::string& name, const std::string& prefix) {
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return -1;
    auto n = parseInt(name.substr(prefix.size()));
    return n ? *n : -1;
}

// Applies one NAME=VALUE; returns a German error text, empty on success.
std::string applySetting(const std::string& assignment, AppSettings& s, UnstoredControls& u) {
    auto eq = assignment.find('=');
    if (eq == std::string::npos) return "--set braucht NAME=WERT, nicht \"" + assignment + "\".";
    std::string name = assignment.substr(0, eq), value = assignment.substr(eq + 1);
    if (name == "ComboBox1") {
        u.systemText = value;
        return {};
    }
    auto needSwitch = [&](bool& target) -> std::string {
        auto b = parseSwitch(value);
        if (!b) return name + " braucht 0 oder 1, nicht \"" + value + "\".";
        target = *b;
        return {};
    };
    if (name == "CheckBox16") return needSwitch(u.saturday);
    if (name == "CheckBox17") return needSwitch(u.wednesday);
    if (name == "CheckBox28") return needSwitch(u.clearList);
    if (int box = numberAfter(name, "Chekcbox"); box >= 0) {
        if (!flagDef(box)) return "Unbekannter Wert \"" + name + "\".";
        bool on = false;
        if (auto err = needSwitch(on); !err.empty()) return err;
        s.setFlag(box, on);
        return {};
    }
    auto whole = parseInt(value);
    if (int n = numberAfter(name, "UpDown"); n >= 0) {
        if (n < 1 || n > 24) return "Unbekannter Wert \"" + name + "\".";
        if (!whole) return name + " braucht eine ganze Zahl, nicht \"" + value + "\".";
        s.setSpin(n, *whole);  // kept within the control's range
        return {};
    }
    if (name == "RadioGroup1" || name == "RadioGroup2") {
        int max = name == "RadioGroup1" ? 2 : 4;
        if (!whole || *whole < 0 || *whole > max)
            return name + " braucht eine Zahl von 0 bis " + std::to_string(max) + ", nicht \"" + value + "\".";
        (name == "RadioGroup1" ? s.radioGroup1 : s.radioGroup2) = *whole;
        return {};
    }
    return "Unbekannter Wert \"" + name + "\" (erlaubt: Chekcbox1..39, UpDown1..24, RadioGroup1, RadioGroup2, "
           "CheckBox16, CheckBox17, CheckBox28, ComboBox1).";
}

// The main window as the run sees it, without a screen.
struct CliHost : RunHost {
    GeneratorOptions opts;
    std::vector<std::string> list;
    std::string panel0, panel1;
    std::ostream& err;

    explicit CliHost(std::ostream& e) : err(e) {}
    GeneratorOptions options() override { return opts; }
    void setStatus(int panel, const std::string& text) override { (panel == 0 ? panel0 : panel1) = text; }
    void clearTipList() override { list.clear(); }
    void appendTip(const std::string& line) override { list.push_back(line); }
    void setPairRule(bool on) override { opts.setFlag(8, on); }
    void setLaufMax(long v) override { opts.laufMax = v; }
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

    AppSettings settings;
    if (const auto* file = a.get("settings")) {
        if (!QFileInfo(QString::fromStdString(*file)).isFile()) {
            ctx.err << "Fehler: Die Einstellungsdatei \"" << *file << "\" gibt es nicht.\n";
            return 1;
        }
        QSettingsStore store(QString::fromStdString(*file));
        for (const auto& bad : loadSettings(store, settings))
            ctx.err << "Hinweis: Der Wert \"" << bad << "\" der Einstellungsdatei ist unbrauchbar; es gilt die Vorgabe.\n";
    }
    UnstoredControls unstored;
    for (const auto& assignment : a.all("set"))
        if (auto e = applySetting(assignment, settings, unstored); !e.empty()) return usageError(ctx, "tips", e);
    // As at start: the largest allowed overlap is never below the smallest required one.
    if (settings.spin(3) < settings.spin(1)) settings.setSpin(3, settings.spin(1));

    DayNumber reference = today();
    if (const auto* d = a.get("date")) {
        auto p = parseDate(*d);
        if (!p) return usageError(ctx, "tips", "Ungültiges Datum \"" + *d + "\".");
        reference = *p;
    }
    DayNumber start = settings.dateTimePicker2;
    if (const auto* d = a.get("start")) {
        auto p = parseDate(*d);
        if (!p) return usageError(ctx, "tips", "Ungültiges Datum \"" + *d + "\".");
        start = *p;
    }

    // The system box as the program fills it for the numbers per tip, with the stored choice.
    std::string systemText;
    if (unstored.systemText) {
        systemText = *unstored.systemText;
    } else {
        auto entries = systemBoxEntries(settings.spin(18));
        if (!entries.empty())
            systemText = entries[static_cast<size_t>(settings.system >= 0 && settings.system < static_cast<int>(entries.size()) ? settings.system : 0)];
    }

    RunInput in;
    in.history = loadHistory(ctx.home + "Zahlen08.dat");
    in.referenceDate = reference;
    in.statisticsStart = start;
    if (const auto* file = a.get("existing")) {
        auto lines = readTextLines(*file);
        if (!lines) {
            ctx.err << "Fehler: Die Tippdatei \"" << *file << "\" kann nicht gelesen werden.\n";
            return 1;
        }
        in.tipList = cleanTipList(*lines);
    }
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
    std::string panel0 = host.panel0;
    if (r.evaluateList) {
        // The current draw for the reference date, and the whole list evaluated against it.
        KomplettcheckInput k;
        k.tipLines = list;
        k.draw = history.records[static_cast<size_t>(drawIndexForDate(history.records, r.referenceDate))];
        k.systemBoxText = systemText;
        k.systems = &systems;
        KomplettcheckResult kc = Komplettcheck(k);
        list = kc.tipLines;
        panel0 = kc.panel0;
    }

    if (a.has("json")) {
        ctx.out << "{\"tips\": [";
        for (size_t i = 0; i < list.size(); ++i) ctx.out << (i ? ", " : "") << jsonQuote(list[i]);
        ctx.out << "], \"panel0\": " << jsonQuote(panel0) << ", \"panel1\": " << jsonQuote(host.panel1)
                << ", \"attempts\": [";
        for (size_t i = 0; i < r.attempts.size(); ++i) ctx.out << (i ? ", " : "") << r.attempts[i];
        ctx.out << "]}\n";
    } else {
        for (const auto& line : list) ctx.out << line << "\n";
        ctx.out << panel0 << "\n" << host.panel1 << "\n";
    }
    switch (r.end) {
        case RunEnd::Completed: return 0;
        case RunEnd::Exhausted:
        case RunEnd::Stopped: return 3;
        default: return 1;
    }
}

}  // namespace quintor::cli
