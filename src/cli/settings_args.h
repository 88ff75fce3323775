#pragma once
// The option values a headless run or census starts from: a settings file of the program's own
// format, then NAME=VALUE assignments, clamped and coupled as at program start.
#include <optional>
#include <string>

#include "app/settings_model.h"
#include "base/dates.h"
#include "cli/cli.h"

namespace quintor::cli {

// The controls a run reads that are not stored with the settings.
struct UnstoredControls {
    bool saturday = true;  // "Samstag Ziehungen"
    bool wednesday = true;  // "Mittwoch Ziehungen"
    bool clearList = true;  // "Löschen vor neuer Berechnung"
    std::optional<std::string> systemText;  // the system box
};

struct RunSettings {
    AppSettings settings;
    UnstoredControls unstored;
};

// Applies one NAME=VALUE; returns a German error text, empty on success.
std::string applySetting(const std::string& assignment, AppSettings& s, UnstoredControls& u);

// Reads --settings and every --set of `a`. Returns the exit code to end with on an error
// (after telling why), nullopt on success.
std::optional<int> readRunSettings(Context& ctx, const Args& a, const std::string& command, RunSettings& out);

// Reads the date option `name` into `target` when given; false (after a usage message) when invalid.
bool readDateOption(Context& ctx, const Args& a, const std::string& name, const std::string& command,
                    DayNumber& target);

// The tip lines of "--existing FILE", cleaned as the evaluation cleans them (none without the
// option). Returns the exit code to end with when the file cannot be read (after telling why).
std::optional<int> readExistingTips(Context& ctx, const Args& a, std::vector<std::string>& lines);

// The text of the system box as the program fills it for the numbers per tip, with the stored
// choice, unless the system box was set.
std::string systemBoxText(const RunSettings& rs);

}  // namespace quintor::cli
