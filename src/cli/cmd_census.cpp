// quintor-cli census: how many rows of six pass the options, as the tab "Optionen" shows it.
#include <QFileInfo>
#include <QString>
#include <optional>
#include <ostream>

#include "app/qsettings_store.h"
#include "app/settings_model.h"
#include "base/dates.h"
#include "base/numbers.h"
#include "cli/cli.h"
#include "draws/history_file.h"
#include "generator/census.h"

namespace quintor::cli {

namespace {

struct Weekdays {
    bool saturday = true;   // CheckBox16
    bool wednesday = true;  // CheckBox17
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

// One NAME=VALUE of the stored settings or the weekday boxes; a German error text, empty on success.
std::string applySetting(const std::string& assignment, AppSettings& s, Weekdays& days) {
    auto eq = assignment.find('=');
    if (eq == std::string::npos) return "--set braucht NAME=WERT, nicht \"" + assignment + "\".";
    std::string name = assignment.substr(0, eq), value = assignment.substr(eq + 1);
    auto needSwitch = [&](bool& target) -> std::string {
        auto b = parseSwitch(value);
        if (!b) return name + " braucht 0 oder 1, nicht \"" + value + "\".";
        target = *b;
        return {};
    };
    if (name == "CheckBox16") return needSwitch(days.saturday);
    if (name == "CheckBox17") return needSwitch(days.wednesday);
    if (int box = numberAfter(name, "Chekcbox"); box >= 0) {
        if (!flagDef(box)) return "Unbekannter Wert \"" + name + "\".";
        bool on = false;
        if (auto err = needSwitch(on); !err.empty()) return err;
        s.setFlag(box, on);
        return {};
    }
    if (int n = numberAfter(name, "UpDown"); n >= 0) {
        if (n < 1 || n > 24) return "Unbekannter Wert \"" + name + "\".";
        auto whole = parseInt(value);
        if (!whole) return name + " braucht eine ganze Zahl, nicht \"" + value + "\".";
        s.setSpin(n, *whole);  // kept within the control's range
        return {};
    }
    return "Unbekannter Wert \"" + name + "\" (erlaubt: Chekcbox1..39, UpDown1..24, CheckBox16, CheckBox17).";
}

}  // namespace

int runCensus(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"settings", "set", "date", "start", "threads"}, {"json"});
    if (!a.error.empty()) return usageError(ctx, "census", a.error);
    if (!a.positional.empty()) return usageError(ctx, "census", "Unerwartetes Argument \"" + a.positional[0] + "\".");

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
    Weekdays days;
    for (const auto& assignment : a.all("set"))
        if (auto e = applySetting(assignment, settings, days); !e.empty()) return usageError(ctx, "census", e);

    CensusRequest request;
    request.referenceDate = today();
    if (const auto* d = a.get("date")) {
        auto p = parseDate(*d);
        if (!p) return usageError(ctx, "census", "Ungültiges Datum \"" + *d + "\".");
        request.referenceDate = *p;
    }
    request.statisticsStart = settings.dateTimePicker2;
    if (const auto* d = a.get("start")) {
        auto p = parseDate(*d);
        if (!p) return usageError(ctx, "census", "Ungültiges Datum \"" + *d + "\".");
        request.statisticsStart = *p;
    }
    if (const auto* t = a.get("threads")) {
        auto n = parseInt(*t);
        if (!n || *n < 1 || *n > 16) return usageError(ctx, "census", "--threads braucht eine Zahl von 1 bis 16, nicht \"" + *t + "\".");
        request.threads = *n;
    }
    request.options = GeneratorOptions::from(settings, days.saturday, days.wednesday);
    request.history = loadHistory(ctx.home + "Zahlen08.dat");

    Census census = takeCensus(std::move(request));
    if (census.status == CensusStatus::NoHistory) {
        ctx.err << "Fehler: " << census.message << "\n";
        return 1;
    }
    if (a.has("json")) {
        ctx.out << censusJson(census) << "\n";
    } else {
        ctx.out << censusLine(census) << "\n" << censusTooltip(census) << "\n"
                << "Dauer: " << formatFixed(census.seconds, 3) << " s\n";
    }
    return 0;
}

}  // namespace quintor::cli
