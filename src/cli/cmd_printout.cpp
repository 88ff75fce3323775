/*
 * Turns a tip file into a printout, written to a file and on request to a PDF as well. The
 * requested date picks a draw from the history, that draw's date and the day filter give the date
 * for the printout, and the cleaned tip list is laid out by slips. Both outputs are made from the
 * same lines. Each path is printed as soon as its file is written, so a failed PDF still leaves
 * the first path in the output.
 */
#include <ostream>

#include "app/printout_document.h"
#include "base/numbers.h"
#include "cli/cli.h"
#include "cli/settings_args.h"
#include "draws/current_draw.h"
#include "tips/komplettcheck.h"
#include "tiplist/printout.h"
#include "tiplist/tip_file.h"

namespace quintor::cli {

int runPrintout(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"date", "days", "per-slip", "pdf"}, {});
    if (!a.error.empty()) return usageError(ctx, "printout", a.error);
    if (a.positional.size() != 1) return usageError(ctx, "printout", "Genau eine Tippdatei angeben.");
    DayNumber date = today();
    if (!readDateOption(ctx, a, "date", "printout", date)) return 2;
    DrawDayFilter days;
    if (const auto* d = a.get("days")) {
        auto v = parseDays(*d);
        if (!v) return usageError(ctx, "printout", "--days erwartet sa,mi, sa, mi oder none, nicht \"" + *d + "\".");
        days = *v;
    }
    int perSlip = 12;
    if (const auto* p = a.get("per-slip")) {
        auto v = parseInt(*p);
        if (!v || *v < 1 || *v > 14)
            return usageError(ctx, "printout", "--per-slip braucht eine Zahl von 1 bis 14, nicht \"" + *p + "\".");
        perSlip = *v;
    }

    std::string error;
    // One error string serves reading, writing and the PDF; each failure is shown at once and ends
    // the command.
    auto lines = readTipFile(a.positional[0], &error);
    if (!lines) {
        ctx.err << "Fehler: " << error << "\n";
        return 1;
    }
    HistoryLoad h;
    if (!readHistoryFile(ctx, h)) return 1;
    const int index = drawIndexForDate(h.records, date);
    if (index < 0) {
        ctx.err << "Fehler: Die Ziehungsdatei enthält keine Ziehung.\n";
        return 1;
    }
    // The printout date is worked out from the draw found, not from --date itself. The out-of-date
    // notice below is judged by today's date, whatever --date says.
    const DayNumber drawDate = h.records[static_cast<size_t>(index)].date;
    // The list as the window holds it: the evaluation has removed empty lines.
    const auto printout = printoutLines(printoutDate(drawDate, days), cleanTipList(*lines), perSlip,
                                        outOfDateNotice(h.records, today()));
    const std::string path = writePrintoutFile(ctx.home, printout, &error);
    if (path.empty()) {
        ctx.err << "Fehler: " << error << "\n";
        return 1;
    }
    ctx.out << path << "\n";
    if (const auto* pdf = a.get("pdf")) {
        if (!writePrintoutPdf(*pdf, printout, &error)) {
            ctx.err << "Fehler: " << error << "\n";
            return 1;
        }
        ctx.out << *pdf << "\n";
    }
    return 0;
}

}  // namespace quintor::cli
