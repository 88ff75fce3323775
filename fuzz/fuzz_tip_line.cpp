// Tip lines as the list and tip files hold them, and their evaluation against a draw: the first
// line of the input is read alone, then every line as a list.
#include "base/textfile.h"
#include "draws/draw_record.h"
#include "fuzz_support.h"
#include "stats/lot_statistics.h"
#include "tips/komplettcheck.h"
#include "tips/reduced_system.h"
#include "tips/tip_line.h"
#include "tips/zettelcheck.h"

using namespace quintor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and kept for the whole run; the checks below receive its address.
    static const ReducedSystemLibrary systems(reducedSystemFolder(fuzz::dataFolder()));
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = splitLines(text);
    // An empty list of lines has no front element, so an empty text stands in for it.
    const std::string first = lines.empty() ? std::string() : lines.front();

    const TipLine t = parseTipLine(first);
    QUINTOR_FUZZ_CHECK(t.count() <= kMaxTipNumbers);
    for (const char* box : {"Normal", "Vollsystem", "VEW:610", "VEW:626"}) {
        const std::string why = invalidPlayReason(t, box);
        // No reason means the tip is playable in that box; then every position from 1 to the count
        // must hold a number.
        if (why.empty()) {
            for (int p = 1; p <= t.count(); ++p) QUINTOR_FUZZ_CHECK(t.numberValue(p).has_value());
        }
        (void)systemTextProblem(first, t.count());
    }

    // The draw is fixed, so the results vary with the input lines alone.
    DrawRecord draw;
    draw.date = 45752;
    draw.numbers = {3, 11, 17, 28, 36, 44};
    draw.zusatz = 20;
    draw.superzahl = 7;
    draw.spiel77 = {1, 2, 3, 4, 5, 6, 7};
    draw.super6 = {2, 3, 4, 5, 6, 7};
    const ZettelResult z = Zettelcheck(first, ReferenceDraw::fromRecord(draw), "Normal", &systems);
    QUINTOR_FUZZ_CHECK(z.gewinn >= 0);

    KomplettcheckInput in;
    in.tipLines = lines;
    in.draw = draw;
    in.systemBoxText = "Normal";
    in.systems = &systems;
    in.scheinnummer = "1234567;0004567";
    in.playsSpiel77 = in.playsSuper6 = true;
    const KomplettcheckResult r = Komplettcheck(in);
    QUINTOR_FUZZ_CHECK(r.entries.size() <= lines.size());

    const StatisticSeries s = tipDistribution(lines);
    QUINTOR_FUZZ_CHECK(s.points.size() == 49);
    // A line may add at most kMaxTipNumbers to one number's count, so three lines allow up to 3 *
    // kMaxTipNumbers. The cast keeps the product signed.
    for (const auto& p : s.points) QUINTOR_FUZZ_CHECK(p.y >= 0 && p.y <= kMaxTipNumbers * static_cast<long>(lines.size()));
    return 0;
}
