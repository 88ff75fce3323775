/*
 * Scores the tip lines of a file or of standard input against one draw and prints the result as
 * text or compact JSON. The options are turned into a KomplettcheckInput, Komplettcheck does the
 * counting, and runEvaluate then reports on the result: warnings and invalid lines go to the error
 * stream, the evaluation itself to the output stream. The system text settled at the start is used
 * twice, as input to the check and to find out which reduced systems the lines refer to. The exit
 * status tells an evaluation that broke off (3) from one that merely met invalid lines (1).
 */
#include <algorithm>
#include <iostream>
#include <iterator>
#include <ostream>
#include <set>

#include "base/dates.h"
#include "base/json_output.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "draws/current_draw.h"
#include "draws/history_file.h"
#include "tips/komplettcheck.h"
#include "tips/reduced_system.h"
#include "tips/tip_line.h"

namespace quintor::cli {

namespace {

// "--lot 1234567; 0004567;": read as the slip-number field reads it (split at ";", each part
// trimmed, empty parts skipped); every lot number has seven digits.
std::string invalidLotNumbers(const std::string& text) {
    // An empty result means that every part is valid; otherwise the text is the message for the
    // user, naming the first bad part. A text such as ";" has no parts at all and gets the first
    // message.
    const auto parts = lotNumberParts(text);
    if (parts.empty()) return "--lot erwartet mindestens eine Losnummer aus sieben Ziffern.";
    for (const std::string& lot : parts)
        if (!isLotNumber(lot))
            return "--lot erwartet Losnummern aus sieben Ziffern, getrennt durch \";\", nicht \"" + lot + "\".";
    return {};
}

const char* colourName(LotColour c) { return c == LotColour::Red ? "red" : "black"; }

}  // namespace

int runEvaluate(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"date", "per-tip", "system", "lot"}, {"spiel77", "super6", "json"});
    if (!a.error.empty()) return usageError(ctx, "evaluate", a.error);
    if (a.positional.size() != 1) return usageError(ctx, "evaluate", "Genau eine Tippdatei (oder - für die Standardeingabe) angeben.");

    DayNumber date = today();
    if (const auto* d = a.get("date")) {
        auto parsed = parseDate(*d);
        if (!parsed) return usageError(ctx, "evaluate", "Ungültiges Datum \"" + *d + "\".");
        date = *parsed;
    }
    int perTip = 6;
    if (const auto* p = a.get("per-tip")) {
        auto n = parseInt(*p);
        if (!n || *n < 6 || *n > kMaxTipNumbers)
            return usageError(ctx, "evaluate", "--per-tip braucht eine Zahl von 6 bis 26, nicht \"" + *p + "\".");
        perTip = *n;
    }
    // The first entry offered for this tip size is the default; with no entries the box text stays
    // empty.
    std::vector<std::string> entries = systemBoxEntries(perTip);
    std::string box = entries.empty() ? "" : entries.front();
    if (const auto* s = a.get("system")) {
        // Without --per-tip a 0 is passed instead of the default 6, so the check is not told a
        // size the user never stated.
        if (std::string why = systemTextProblem(*s, a.has("per-tip") ? perTip : 0); !why.empty())
            return usageError(ctx, "evaluate", why);
        box = *s;
    }

    std::vector<std::string> lines;
    const std::string& file = a.positional[0];
    if (file == "-") {
        // The extra parentheses round the first iterator keep this from being parsed as a function
        // declaration. istreambuf_iterator does not skip white space, so the line ends reach
        // splitLines.
        std::string bytes((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        lines = splitLines(bytes);
    } else {
        auto read = readTextLines(file);
        if (!read) {
            ctx.err << "Fehler: Die Tippdatei \"" << file << "\" " << unreadableReason(file) << ".\n";
            return 1;
        }
        lines = std::move(*read);
    }

    HistoryLoad h;
    if (!readHistoryFile(ctx, h)) return 1;
    int index = drawIndexForDate(h.records, date);
    // This test must come before the cast below, which would turn a negative index into a huge
    // subscript.
    if (index < 0) {
        ctx.err << "Fehler: Die Ziehungsdatei enthält keine Ziehung.\n";
        return 1;
    }
    const DrawRecord& draw = h.records[static_cast<size_t>(index)];

    // The input holds only a pointer to systems, so the library has to live through the check; the
    // warning loop asks it again afterwards.
    ReducedSystemLibrary systems(reducedSystemFolder(ctx.home));
    KomplettcheckInput in;
    in.tipLines = lines;
    in.draw = draw;
    in.systemBoxText = box;
    in.systems = &systems;
    if (const auto* lot = a.get("lot")) {
        if (std::string why = invalidLotNumbers(*lot); !why.empty()) return usageError(ctx, "evaluate", why);
        in.scheinnummer = *lot;
    }
    in.playsSpiel77 = a.has("spiel77");
    in.playsSuper6 = a.has("super6");
    KomplettcheckResult r = Komplettcheck(in);

    // Reduced systems whose rows could not be loaded count no hits; say why.
    std::set<std::string> warned;
    // Follows the system from line to line: a line with a code switches current, a line without
    // one inherits the last, and the first lines start from the box text.
    std::string current = box;
    for (const auto& line : r.tipLines) {
        TipLine t = parseTipLine(line);
        if (t.hasCode) current = systemBoxTextForCode(t.code);
        // insert reports whether the text is new, so each system is looked at once however many
        // lines use it. Only texts starting with "VEW:" name a reduced system, and the name begins
        // after those four characters.
        if (current.rfind("VEW:", 0) != 0 || !warned.insert(current).second) continue;
        const ReducedSystem& s = systems.system(current.substr(4));
        if (!s.ok()) ctx.err << "Warnung: " << s.error << " Tipps dieses Systems haben keine Treffer.\n";
    }
    if (!r.error.empty())
        ctx.err << "Fehler: " << r.error << " Die Auswertung endet vor dieser Zeile.\n";
    for (const auto& bad : r.invalidLines)
        ctx.err << "Zeile " << bad.line << " ist ungültig: " << bad.reason << ".\n";

    const std::string label = drawLabel(draw);
    if (a.has("json")) {
        Json classes = Json::array();
        // counters is indexed by class number from 1, so class 1 lands at position 0 of the JSON
        // array.
        for (int c = 1; c <= kPrizeClasses; ++c) classes.push_back(r.counters[c]);
        Json statistik = Json::array();
        for (const auto& hits : r.statistik) statistik.push_back({hits[0], hits[1]});
        Json j = {{"draw_label", label},
                  {"entries", r.entries},
                  {"classes", std::move(classes)},
                  {"statistik", std::move(statistik)},
                  {"best", r.best},
                  {"panel0", r.bestHitText},
                  {"lot_text", r.lotText},
                  {"lot_colour", colourName(r.lotColour)}};
        ctx.out << jsonCompact(j) << "\n";
    } else {
        ctx.out << "Ziehung: " << label << "\n";
        // Bounded by entries rather than tipLines, so only lines that have a result are printed;
        // entry i belongs to tip line i.
        for (size_t i = 0; i < r.entries.size(); ++i) ctx.out << r.tipLines[i] << "  ->  " << r.entries[i] << "\n";
        ctx.out << "Gewinnklassen:\n";
        for (int c = 1; c <= kPrizeClasses; ++c)
            ctx.out << "  " << c << ". " << kPrizeClassCaptions[static_cast<size_t>(c - 1)] << ": " << r.counters[c] << "\n";
        ctx.out << "Statistik (Treffer: ohne / mit Zusatzzahl):\n";
        for (size_t k = 0; k < r.statistik.size(); ++k)
            ctx.out << "  " << k << ": " << r.statistik[k][0] << " / " << r.statistik[k][1] << "\n";
        ctx.out << "Bester Treffer: " << r.best << "\n";
        ctx.out << "Statuszeile: " << r.bestHitText << "\n";
        ctx.out << "Losnummern:" << (r.lotText.empty() ? " -" : r.lotText);
        if (r.lotColour == LotColour::Red) ctx.out << " (Gewinn)";
        ctx.out << "\n";
    }
    // An evaluation that broke off outranks invalid lines: with both, the status is 3. The results
    // have been printed in either case.
    if (!r.error.empty()) return 3;
    return r.invalidLines.empty() ? 0 : 1;
}

}  // namespace quintor::cli
