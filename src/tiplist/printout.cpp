/*
 * Builds the tip list printout as typed lines and delivers it as a text file or as pages.
 * printoutLines is the source for both: writePrintoutFile keeps just the texts, while paginate
 * uses the kinds to find where a slip begins. A change in the order of title, rule and slip
 * headers therefore affects the page breaks too.
 */
#include "tiplist/printout.h"

#include <algorithm>

#include "base/textfile.h"

namespace quintor {

DayNumber printoutDate(DayNumber currentDrawDate, const DrawDayFilter& days) {
    // Unless both draw days are played, the next draw is a week away.
    if (!days.saturday || !days.wednesday) return currentDrawDate + 7;
    return currentDrawDate + (weekdayOf(currentDrawDate) == 4 ? 3 : 4);
}

std::vector<PrintLine> printoutLines(DayNumber date, const std::vector<std::string>& tipLines, int tipsPerSlip,
                                     const std::string& outOfDateNotice) {
    // At least 1, as it is used as a divisor below.
    const size_t s = static_cast<size_t>(std::max(1, tipsPerSlip));
    std::vector<PrintLine> out;
    out.push_back({PrintLineKind::Title, "Lotto-Quintor Tipp für " + formatDateLongLabel(date), 0});
    if (!outOfDateNotice.empty()) out.push_back({PrintLineKind::Title, outOfDateNotice, 0});
    out.push_back({PrintLineKind::Rule, std::string(39, '~'), 0});
    for (size_t i = 0; i < tipLines.size(); ++i) {
        // Integer division numbers the slips: at 12 per slip, index 12 is slip 2, tip 1, and so
        // gets a new header.
        const int slip = static_cast<int>(i / s) + 1;
        const size_t tip = i % s + 1;
        if (tip == 1) out.push_back({PrintLineKind::SlipHeader, " " + std::to_string(slip) + ". Lotto-Schein", slip});
        std::string number = std::to_string(tip);
        if (number.size() < 2) number.insert(0, 1, ' ');
        out.push_back({PrintLineKind::Tip, number + ". Tipp:  " + tipLines[i], slip});
    }
    return out;
}

std::vector<std::string> printoutTexts(const std::vector<PrintLine>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

std::string writePrintoutFile(const std::string& home, const std::vector<PrintLine>& lines, std::string* error) {
    // Joined without a separator, so home must already end with one.
    const std::string path = home + "Tipp.txt";
    if (!writeTextLinesAtomic(path, printoutTexts(lines), error)) return {};
    return path;
}

std::vector<std::vector<PrintLine>> paginate(const std::vector<PrintLine>& lines, int linesPerPage) {
    const size_t perPage = static_cast<size_t>(std::max(1, linesPerPage));
    // Blocks that stay together: the title and rule with the first slip, then each slip.
    std::vector<std::vector<PrintLine>> blocks;
    for (const auto& l : lines) {
        // The first slip header directly after the rule joins the title's block. back() is valid
        // here because a block receives a line as soon as it is made.
        const bool startsBlock = l.kind == PrintLineKind::SlipHeader && !(blocks.size() == 1 && blocks[0].back().kind == PrintLineKind::Rule);
        if (blocks.empty() || startsBlock) blocks.emplace_back();
        blocks.back().push_back(l);
    }
    std::vector<std::vector<PrintLine>> pages;
    for (const auto& block : blocks) {
        // A block moves to a new page as a whole if it would overflow this one. At 30 lines per
        // page, blocks of 15 and 13 share a page with 28 lines, and another 13 start the next.
        if (pages.empty() || (!pages.back().empty() && pages.back().size() + block.size() > perPage)) pages.emplace_back();
        for (const auto& l : block) {
            // Takes effect for a block longer than a page: 40 lines fill one page of 30 and put 10
            // on the next.
            if (pages.back().size() >= perPage) pages.emplace_back();
            pages.back().push_back(l);
        }
    }
    // Callers get at least one page, even without lines.
    if (pages.empty()) pages.emplace_back();
    return pages;
}

}  // namespace quintor
