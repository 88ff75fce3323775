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
#include "cli/settings_args.h"
#include "draws/history_file.h"
#include "generator/census.h"

namespace quintor::cli {

// Builds a CensusRequest from the settings and options, lets takeCensus count, and prints the
// result as JSON or as text with the time taken. Wrong usage ends with 2, and a missing history
// with 1.
int runCensus(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"settings", "set", "date", "start", "threads"}, {"json"});
    if (!a.error.empty()) return usageError(ctx, "census", a.error);
    if (!a.positional.empty()) return usageError(ctx, "census", "Unerwartetes Argument \"" + a.positional[0] + "\".");

    RunSettings rs;
    if (auto code = readRunSettings(ctx, a, "census", rs)) return *code;
    const AppSettings& settings = rs.settings;

    CensusRequest request;
    request.referenceDate = today();
    if (!readDateOption(ctx, a, "date", "census", request.referenceDate)) return 2;
    // The value from the settings is only the default; --start replaces it in the next step.
    request.statisticsStart = settings.statisticsStart;
    if (!readDateOption(ctx, a, "start", "census", request.statisticsStart)) return 2;
    if (const auto* t = a.get("threads")) {
        auto n = parseInt(*t);
        if (!n || *n < 1 || *n > 16) return usageError(ctx, "census", "--threads braucht eine Zahl von 1 bis 16, nicht \"" + *t + "\".");
        request.threads = *n;
    }
    request.options = GeneratorOptions::from(settings, rs.unstored.saturday, rs.unstored.wednesday);
    // Loaded directly and not through readHistoryFile, so a failed load is not reported here.
    // takeCensus receives the result as it is and answers with the status NoHistory.
    request.history = loadHistory(historyFilePath(ctx.home));

    // The request, with the loaded history, is moved into the call and must not be used
    // afterwards.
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
