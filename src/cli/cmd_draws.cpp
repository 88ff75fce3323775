/*
 * Imports a file of draws into the history file of Home and prints stored draws back as export
 * lines. Both commands work on the same history path, so runDraws shows what runImport has stored
 * there. Bad lines do not make an import fail; they are listed on the error stream and change the
 * exit code.
 */
#include <ostream>

#include "app/shipped_draws.h"
#include "base/dates.h"
#include "cli/cli.h"
#include "draws/history_file.h"
#include "draws/import.h"

namespace quintor::cli {

int runImport(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {}, {});
    if (!a.error.empty()) return usageError(ctx, "import", a.error);
    if (a.positional.size() > 1) return usageError(ctx, "import", "Höchstens eine Datei angeben.");
    // Without a file: the archive of all draws shipped with the program.
    const std::string source = a.positional.empty() ? shippedArchivePath() : a.positional[0];
    if (source.empty()) {
        ctx.err << "Fehler: Kein mitgeliefertes Ziehungsarchiv gefunden; geben Sie die Datei an.\n";
        return 1;
    }
    ImportReport rep = importDrawFile(source, historyFilePath(ctx.home));
    // Problems without a positive line number get no "Zeile" prefix, only their reason. They are
    // printed before the test of `ok`, so they also appear when the import fails.
    for (const auto& p : rep.problems)
        ctx.err << (p.line > 0 ? "Zeile " + std::to_string(p.line) + " übersprungen: " : "") << p.reason << "\n";
    if (!rep.ok) {
        ctx.err << "Fehler: " << rep.error << "\n";
        return 1;
    }
    ctx.out << importSummary(rep) << "\n";
    if (!rep.problems.empty()) ctx.out << rep.problems.size() << " fehlerhafte Zeilen übersprungen.\n";
    // 3 tells a script that the import succeeded but reported problems, as distinct from 0 for a
    // clean run, 1 for failure and 2 for wrong usage.
    return rep.problems.empty() ? 0 : 3;
}

int runDraws(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"from", "to"}, {});
    if (!a.error.empty()) return usageError(ctx, "draws", a.error);
    if (!a.positional.empty()) return usageError(ctx, "draws", "Unerwartetes Argument \"" + a.positional[0] + "\".");
    // Bounds far beyond any day number, so a missing option leaves that side open.
    double from = -1e9, to = 1e9;
    if (const auto* f = a.get("from")) {
        auto d = parseDate(*f);
        if (!d) return usageError(ctx, "draws", "Ungültiges Datum \"" + *f + "\".");
        from = *d;
    }
    if (const auto* t = a.get("to")) {
        auto d = parseDate(*t);
        if (!d) return usageError(ctx, "draws", "Ungültiges Datum \"" + *t + "\".");
        to = *d;
    }
    HistoryLoad h;
    if (!readHistoryFile(ctx, h)) return 1;
    // Both bounds are inclusive. If --from lies after --to, nothing matches and the command still
    // ends with 0.
    for (const auto& r : h.records)
        if (r.date >= from && r.date <= to) ctx.out << exportLine(r) << "\n";
    return 0;
}

}  // namespace quintor::cli
