/*
 * Computes one named statistic and prints it as a single JSON object with caption, axis range and
 * points. runStats first settles the name: the tip distribution, super6, spiel77 or one of the
 * draw statistics in the name table. It checks the options before it opens a file. The tip
 * distribution then reads a tip file, while the others read the draw history; either way the
 * result is a StatisticSeries that goes through printSeries.
 */
#include <map>
#include <ostream>

#include "app/settings_model.h"
#include "base/dates.h"
#include "base/json_output.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "draws/history_file.h"
#include "stats/draw_statistics.h"
#include "stats/lot_statistics.h"

namespace quintor::cli {

namespace {

// Returned by reference to one static map: the find in runStats and the end() it is compared with
// must come from the same container, and the iterator has to stay valid until the statistic is
// computed.
const std::map<std::string, DrawStatistic>& drawStatisticNames() {
    static const std::map<std::string, DrawStatistic> names = {
        {"zahlen", DrawStatistic::NumberFrequency},
        {"quersummen", DrawStatistic::CrossSums},
        {"paare", DrawStatistic::Pairs},
        {"dreier", DrawStatistic::Triples},
        {"vierer", DrawStatistic::Quadruples},
        {"ausstehende", DrawStatistic::OverdueNumbers},
        {"superzahl", DrawStatistic::SuperzahlFrequency},
        {"superzahl-ausstehend", DrawStatistic::SuperzahlOverdue},
        {"primzahlen", DrawStatistic::PrimesPerDraw},
        {"ungerade", DrawStatistic::OddPerDraw},
        {"gerade", DrawStatistic::EvenPerDraw},
    };
    return names;
}

void printSeries(std::ostream& out, const StatisticSeries& s) {
    Json points = Json::array();
    // Each point becomes an array of three: x, y and the name of its colour.
    for (const auto& p : s.points) points.push_back({p.x, p.y, colourName(p.colour)});
    Json j = {{"caption", s.caption},     {"min", s.min},  {"max", s.max}, {"automatic", s.automaticAxes},
              {"start", formatDate(s.start)}, {"points", std::move(points)}};
    out << jsonSpaced(j) << "\n";
}

}  // namespace

int runStats(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"date", "start", "days", "pos", "view"}, {});
    if (!a.error.empty()) return usageError(ctx, "stats", a.error);
    if (a.positional.empty()) return usageError(ctx, "stats", "Welche Statistik? NAME fehlt.");
    const std::string name = a.positional[0];
    const bool tips = name == "tippverteilung";
    const bool super6 = name == "super6";
    const bool spiel77 = name == "spiel77";
    const auto known = drawStatisticNames().find(name);
    // After this check known points to an entry whenever none of the three flags is set; the last
    // branch of the function relies on that when it uses known->second.
    if (!tips && !super6 && !spiel77 && known == drawStatisticNames().end())
        return usageError(ctx, "stats", "Unbekannte Statistik \"" + name + "\".");
    // The name itself counts, hence 2 with a tip file and 1 without. If the second message is
    // chosen, the list has at least two entries, so back() is a surplus argument.
    if (a.positional.size() != (tips ? 2u : 1u))
        return usageError(ctx, "stats", tips ? "Für die Tippverteilung genau eine Tippdatei angeben."
                                             : "Unerwartetes Argument \"" + a.positional.back() + "\".");

    StatsContext sc;
    sc.reference = today();
    sc.start = defaultStatisticsStart();
    if (const auto* d = a.get("date")) {
        auto v = parseDate(*d);
        if (!v) return usageError(ctx, "stats", "Ungültiges Datum \"" + *d + "\".");
        sc.reference = *v;
    }
    if (const auto* d = a.get("start")) {
        auto v = parseDate(*d);
        if (!v) return usageError(ctx, "stats", "Ungültiges Startdatum \"" + *d + "\".");
        sc.start = *v;
    }
    if (const auto* d = a.get("days")) {
        auto v = parseDays(*d);
        if (!v) return usageError(ctx, "stats", "--days erwartet sa,mi, sa, mi oder none, nicht \"" + *d + "\".");
        sc.days = *v;
    }
    const int positions = super6 ? 6 : 7;
    // One more than the number of positions stands for all of them and is the default: 7 for
    // super6, 8 for spiel77. The range check below therefore lets positions + 1 through.
    int pos = positions + 1;
    if (const auto* p = a.get("pos")) {
        auto v = parseInt(*p);
        if (!super6 && !spiel77) return usageError(ctx, "stats", "--pos gilt nur für super6 und spiel77.");
        if (!v || *v < 1 || *v > positions + 1)
            return usageError(ctx, "stats", "--pos erwartet eine Stelle von 1 bis " + std::to_string(positions) +
                                                " oder " + std::to_string(positions + 1) + " für alle Stellen.");
        pos = *v;
    }
    DigitView view = DigitView::Outstanding;
    if (const auto* v = a.get("view")) {
        if (!super6 && !spiel77) return usageError(ctx, "stats", "--view gilt nur für super6 und spiel77.");
        // "ausstehend" is already the default, so it needs no assignment and only has to get past
        // the error.
        if (*v == "wieoft") view = DigitView::HowOften;
        else if (*v != "ausstehend")
            return usageError(ctx, "stats", "--view erwartet wieoft oder ausstehend, nicht \"" + *v + "\".");
    }

    if (tips) {
        auto lines = readTextLines(a.positional[1]);
        if (!lines) {
            ctx.err << "Fehler: Die Tippdatei \"" << a.positional[1] << "\" " << unreadableReason(a.positional[1]) << ".\n";
            return 1;
        }
        StatisticSeries series = tipDistribution(*lines);
        // tipDistribution sees only the tip lines, so the start date for the output is filled in
        // afterwards. This branch returns before the history is read and works without it.
        series.start = sc.start;
        printSeries(ctx.out, series);
        return 0;
    }

    HistoryLoad h;
    if (!readHistoryFile(ctx, h)) return 1;
    if (super6) printSeries(ctx.out, superSixDigits(h.records, sc, pos, view));
    else if (spiel77) printSeries(ctx.out, spiel77Digits(h.records, sc, pos, view));
    else printSeries(ctx.out, computeDrawStatistic(known->second, h.records, sc));
    return 0;
}

}  // namespace quintor::cli
