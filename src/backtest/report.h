#pragma once
// What the back-tests count and report: per hit count 0..6 the lines without and with the
// Zusatzzahl, kept apart for Saturday draws (a Sunday date counts as Saturday) and Wednesday draws,
// and the report "Test.txt" written from them.
#include <array>
#include <string>
#include <vector>

#include "base/dates.h"
#include "tips/komplettcheck.h"

namespace quintor {

// A draw dated on a Saturday or a Sunday is a Saturday draw; any other is a Wednesday draw.
bool isSaturdayDraw(DayNumber date);

struct HitCounters {
    HitHistogram saturday{};   // [hits][0] without the Zusatzzahl, [1] with it
    HitHistogram wednesday{};
    int passes = 0;            // draws added

    // Adds the tally of one evaluation to the pair of counters of the draw's weekday.
    void add(const HitHistogram& tally, DayNumber drawDate);
    bool operator==(const HitCounters&) const = default;
};

// Title lines of the reports.
extern const char* const kAnalysisTitle;     // historical analysis
const char* repeatTestTitle(int offset);     // offset 1, 2 or 3

// The report: the title, then "0er", "0er + ZZ", "1er", ... "5er + ZZ", "6er", each with the
// Saturday and the Wednesday count behind tabs and "=>", an empty line and "Bei N Ziehungen".
std::vector<std::string> reportLines(const std::string& title, const HitCounters& counters);
// The same lines, each ending with CR LF (UTF-8).
std::string reportText(const std::string& title, const HitCounters& counters);

// Name of the report file in Home.
extern const char* const kReportFileName;  // "Test.txt"
// Replaces `home` + "Test.txt" atomically with the report in Windows-1252; false with a German
// `error` when it cannot be written (an older report then stays as it was).
bool writeReport(const std::string& home, const std::vector<std::string>& lines, std::string* error);

}  // namespace quintor
