/*
 * Brings the lines of one tip file into normal form for a system text and prints them as bare
 * lines or as one JSON object. The arguments are checked before the file is read, so a bad system
 * text is reported even when the file is unreadable, which alone ends with code 1.
 */
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/cli.h"
#include "tiplist/tip_file.h"
#include "tips/tip_line.h"

namespace quintor::cli {

int runTipfile(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"system"}, {"json"});
    if (!a.error.empty()) return usageError(ctx, "tipfile", a.error);
    if (a.positional.size() != 1) return usageError(ctx, "tipfile", "Genau eine Tippdatei angeben.");
    // Without --system the text is "Normal"; a given one replaces it only after systemTextProblem
    // had no complaint.
    std::string box = "Normal";
    if (const auto* s = a.get("system")) {
        if (std::string why = systemTextProblem(*s); !why.empty()) return usageError(ctx, "tipfile", why);
        box = *s;
    }
    std::string error;
    auto lines = readTipFile(a.positional[0], &error);
    if (!lines) {
        ctx.err << "Fehler: " << error << "\n";
        return 1;
    }
    NormalisedTips n = normaliseTipLines(*lines, box);
    const int total = tipsTotalAfterLoad(n.lines.size());
    if (a.has("json")) {
        ctx.out << nlohmann::json{{"lines", n.lines}, {"updown9", total}}.dump() << "\n";
    } else {
        // Standard output is the list alone, so that it can be saved as a tip file.
        for (const auto& l : n.lines) ctx.out << l << "\n";
        ctx.err << "Tipps Gesamt: " << total << "\n";
    }
    return 0;
}

}  // namespace quintor::cli
