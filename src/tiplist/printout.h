#pragma once
// The text printout "Tipp.txt" of the tip list, to take to a lottery office, and its page layout
// for printing and PDF.
#include <string>
#include <vector>

#include "base/dates.h"
#include "draws/day_filter.h"

namespace quintor {

// The draw the printout is for: the current draw's date + 7 days when Saturday draws are off or
// only Saturday draws are on; with both on, + 3 after a Wednesday draw and + 4 otherwise.
DayNumber printoutDate(DayNumber currentDrawDate, const DrawDayFilter& days);

enum class PrintLineKind { Title, Rule, SlipHeader, Tip };

struct PrintLine {
    PrintLineKind kind;
    std::string text;
    int slip = 0;  // 1.. for slip headers and tips, 0 for the title and the rule
    bool bold() const { return kind == PrintLineKind::Title || kind == PrintLineKind::SlipHeader; }
};

// "Lotto-Quintor Tipp für Samstag 08.06.24", 39 tildes, then per slip k the line " k. Lotto-Schein"
// and its tips " 1. Tipp:  <tip line>" .. "12. Tipp:  ...", the tip number right-aligned to two places.
// A non-empty `outOfDateNotice` (see outOfDateNotice()) follows the title line.
std::vector<PrintLine> printoutLines(DayNumber date, const std::vector<std::string>& tipLines, int tipsPerSlip,
                                     const std::string& outOfDateNotice = {});
std::vector<std::string> printoutTexts(const std::vector<PrintLine>& lines);

// "Tipp.txt" in `home`, replaced atomically, Windows-1252 with CR LF. Returns the path, or an
// empty string with a German `error`.
std::string writePrintoutFile(const std::string& home, const std::vector<PrintLine>& lines,
                              std::string* error = nullptr);

// Lines on pages of `linesPerPage`: a slip that does not fit on the rest of a page starts a new
// page (the title stays with the first slip); a slip longer than a whole page is split.
std::vector<std::vector<PrintLine>> paginate(const std::vector<PrintLine>& lines, int linesPerPage);

}  // namespace quintor
