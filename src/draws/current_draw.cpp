/*
 * Finds a draw in a list of records and prepares it for display. The index functions and the step
 * functions return a position, or -1 for an empty list, and showRecord turns a position into a
 * CurrentDraw with its label texts. No state is kept between calls: the caller holds the position
 * and passes it in again for the next step.
 */
#include "draws/current_draw.h"

#include <algorithm>

namespace quintor {

std::string drawLabel(const DrawRecord& r) {
    std::string s = formatDateShortLabel(r.date) + "   ";
    for (auto n : r.numbers) s += "  " + std::to_string(n);
    // A zusatz of 0 counts as absent; four spaces take its place, the width of " Z:7".
    if (r.zusatz != 0) s += " Z:" + std::to_string(r.zusatz);
    else s += "    ";
    s += " S:" + std::to_string(r.superzahl);
    return s;
}

// Adds the drawn numbers themselves, not their digits: 3, 11, 19, 24, 35 and 42 give 134.
std::string crossSumLabel(const DrawRecord& r) {
    int sum = 0;
    for (auto n : r.numbers) sum += n;
    return "Quersumme: " + std::to_string(sum);
}

// Works on text rather than a number, so leading zeros stay: "012" becomes "  0  1  2" after the
// date.
static std::string digitsLabel(const DrawRecord& r, const std::string& digits) {
    std::string s = formatDateShortLabel(r.date) + "  ";
    for (char d : digits) s += std::string("  ") + d;
    return s;
}

std::string super6Label(const DrawRecord& r) { return digitsLabel(r, r.super6Text()); }
std::string spiel77Label(const DrawRecord& r) { return digitsLabel(r, r.spiel77Text()); }

// Takes the first record on or after the date, or the last one if all are earlier. With days 10,
// 13 and 17, date 11 gives index 1 and date 20 gives index 2. The scan from the front does not
// need sorted records.
int drawIndexForDate(const std::vector<DrawRecord>& records, DayNumber date) {
    if (records.empty()) return -1;
    long day = static_cast<long>(date);
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].day() >= day) return static_cast<int>(i);
    return static_cast<int>(records.size()) - 1;
}

// Gives the same answer by binary search, but only for records ascending by day; on unsorted ones
// the result is meaningless.
int drawIndexForDateInOrder(const std::vector<DrawRecord>& records, DayNumber date) {
    if (records.empty()) return -1;
    long day = static_cast<long>(date);
    auto it = std::lower_bound(records.begin(), records.end(), day,
                               [](const DrawRecord& r, long d) { return r.day() < d; });
    if (it == records.end()) --it;
    return static_cast<int>(it - records.begin());
}

// Equal dates next to each other still count as in order.
bool inDateOrder(const std::vector<DrawRecord>& records) {
    return std::is_sorted(records.begin(), records.end(),
                          [](const DrawRecord& a, const DrawRecord& b) { return a.date < b.date; });
}

// Moves to the nearest earlier record the filter lets through. A position outside the list is
// first clamped to its ends.
int stepPrevious(const std::vector<DrawRecord>& records, int position, const DrawDayFilter& filter) {
    if (records.empty()) return -1;
    int n = static_cast<int>(records.size());
    int start = std::min(std::max(position, 0), n - 1);
    for (int p = start - 1; p >= 0; --p)
        if (!filter.skipsWhenStepping(records[static_cast<size_t>(p)].date)) return p;
    // At the first record: it is shown when it passes, otherwise nothing earlier passes.
    if (start == 0 && !filter.skipsWhenStepping(records[0].date)) return 0;
    // Nothing earlier passes, so the position stays where it was.
    return start;
}

// Looks forward first. If nothing later passes, the search runs back from the end: from position
// 2, with only 0 and 1 passing, the result is 1.
int stepNext(const std::vector<DrawRecord>& records, int position, const DrawDayFilter& filter) {
    if (records.empty()) return -1;
    int n = static_cast<int>(records.size());
    int start = std::min(std::max(position, 0), n - 1);
    for (int p = start + 1; p < n; ++p)
        if (!filter.skipsWhenStepping(records[static_cast<size_t>(p)].date)) return p;
    // The end of the file is reached on a skipped record: back to the nearest earlier one that passes.
    for (int p = n - 1; p >= 0; --p)
        if (!filter.skipsWhenStepping(records[static_cast<size_t>(p)].date)) return p <= start ? p : start;
    // Reached only when the filter skips every record.
    return start;
}

CurrentDraw showRecord(const std::vector<DrawRecord>& records, int position) {
    CurrentDraw c;
    // Covers the -1 of the index functions: the caller gets a default CurrentDraw.
    if (position < 0 || position >= static_cast<int>(records.size())) return c;
    const DrawRecord& r = records[static_cast<size_t>(position)];
    c.position = position;
    c.record = r;
    c.date = r.date;
    for (size_t i = 0; i < 6; ++i) c.numbers[i] = r.numbers[i];
    c.zusatz = r.zusatz;
    c.superzahl = r.superzahl;
    c.spiel77Zahl = r.spiel77Text();
    c.super6Zahl = r.super6Text();
    c.drawLabel = drawLabel(r);
    c.crossSum = crossSumLabel(r);
    c.super6Label = super6Label(r);
    c.spiel77Label = spiel77Label(r);
    return c;
}

std::string outOfDateNotice(DayNumber newestDraw, DayNumber today) {
    // The limit itself is still accepted, and a newest draw after today gives a negative
    // difference and no notice.
    if (wholeDay(today) - wholeDay(newestDraw) <= kDrawsOutOfDateAfterDays) return {};
    return "Ziehungsdaten veraltet: letzte Ziehung " + formatDate(newestDraw);
}

std::string outOfDateNotice(const std::vector<DrawRecord>& records, DayNumber today) {
    if (records.empty()) return {};
    // The maximum is searched for, so the last record need not be the newest.
    DayNumber newest = records.front().date;
    for (const auto& r : records) newest = std::max(newest, r.date);
    return outOfDateNotice(newest, today);
}

}  // namespace quintor
