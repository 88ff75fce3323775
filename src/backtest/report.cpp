/*
 * Sorts the hit tallies of back-test passes into Saturday and Wednesday counters and turns the
 * totals into report lines. A test calls HitCounters::add once per pass, then reportLines at the
 * end; reportText and writeReport give the same lines as one text or as a file.
 */
#include "backtest/report.h"

#include "base/textfile.h"

namespace quintor {

const char* const kAnalysisTitle = "Aktuelle Einstellung brachten für Sa. bzw. Mi.";
const char* const kReportFileName = "Test.txt";

bool isSaturdayDraw(DayNumber date) {
    int w = weekdayOf(date);
    return w == 7 || w == 1;
}

// Expects the tally of a single evaluation, not a running total, since each cell is added on top
// of what is there.
void HitCounters::add(const HitHistogram& tally, DayNumber drawDate) {
    HitHistogram& target = isSaturdayDraw(drawDate) ? saturday : wednesday;
    for (size_t k = 0; k < tally.size(); ++k)
        for (size_t z = 0; z < 2; ++z) target[k][z] += tally[k][z];
    ++passes;
}

const char* repeatTestTitle(int offset) {
    switch (offset) {
        case 1: return "Wieviele Richtige gab es jeweils mit Zahlen der vorhergehenden Zeihung für Sa. bzw. Mi.";
        case 2: return "Wieviele Richtige gab es jeweils mit Zahlen der vorletzten Zeihung für Sa. bzw. Mi.";
        default: return "Wieviele Richtige gab es jeweils mit Zahlen der vorvorletzten Zeihung für Sa. bzw. Mi.";
    }
}

std::vector<std::string> reportLines(const std::string& title, const HitCounters& counters) {
    std::vector<std::string> lines{title};
    auto line = [&](size_t k, size_t z) {
        lines.push_back(std::to_string(k) + (z ? "er + ZZ" : "er") + "\t=>\t" +
                        std::to_string(counters.saturday[k][z]) + "\t=>\t" + std::to_string(counters.wednesday[k][z]));
    };
    // Seven hit counts, six of them with a second line, give 13 count lines; six hits leave no
    // number of a row for the Zusatzzahl.
    for (size_t k = 0; k <= 6; ++k) {
        line(k, 0);
        if (k <= 5) line(k, 1);
    }
    lines.emplace_back();
    lines.push_back("Bei " + std::to_string(counters.passes) + " Ziehungen");
    return lines;
}

std::string reportText(const std::string& title, const HitCounters& counters) {
    std::string text;
    for (const auto& l : reportLines(title, counters)) text += l + "\r\n";
    return text;
}

// `home` is joined to the file name as it stands, so it must end with a path separator.
bool writeReport(const std::string& home, const std::vector<std::string>& lines, std::string* error) {
    return writeTextLinesAtomic(home + kReportFileName, lines, error);
}

}  // namespace quintor
