/*
 * Date, lot number and tip line rules for recorded slips, free of storage. SlipForm keeps the
 * start date in step with its day boxes: each box change stores the flag first and then moves the
 * date if onTickedDay() no longer holds. The free functions decide whether a slip plays a draw,
 * add or remove the ":S" suffix and cut the tip list into slip-sized blocks. Weekdays run from 1
 * for Sunday to 7 for Saturday, and much of the date arithmetic depends on that numbering.
 */
#include "syndicate/slip_register.h"

#include <cmath>

#include "base/numbers.h"
#include "base/textfile.h"
#include "online/costs.h"

namespace quintor {

namespace {

constexpr int kSunday = 1, kWednesday = 4, kThursday = 5, kSaturday = 7;

// Drops a time of day, so that comparisons and steps work on whole days.
DayNumber wholeDate(DayNumber d) { return std::floor(d); }

}  // namespace

DayNumber drawDayOfWeek(DayNumber date) {
    DayNumber d = wholeDate(date);
    int w = weekdayOf(d);
    // d - w is the Saturday before this week, so adding a weekday number lands on that day: a
    // Tuesday (3) moves on by 1, a Thursday (5) by 2.
    if (w < kWednesday) return d - w + kWednesday;
    if (w > kWednesday && w < kSaturday) return d - w + kSaturday;
    return d;
}

DayNumber saturdayOfWeek(DayNumber date) {
    DayNumber d = wholeDate(date);
    return d - weekdayOf(d) + kSaturday;
}

DayNumber wednesdayOnOrAfter(DayNumber day) {
    DayNumber d = wholeDate(day);
    // A shortcut that cannot overshoot: Thursday, Friday and Saturday become Sunday, Monday and
    // Tuesday, all still before the next Wednesday.
    if (weekdayOf(d) >= kThursday) d += 3;
    while (weekdayOf(d) != kWednesday) d += 1;
    return d;
}

void SlipForm::pickDate(DayNumber day) {
    // The fields are set directly, not through setSaturday and setWednesday, which could move the
    // date again.
    date = drawDayOfWeek(day);
    bool isWednesday = weekdayOf(date) == kWednesday;
    wednesday = isWednesday;
    saturday = !isWednesday;
}

bool SlipForm::onTickedDay() const {
    const int w = weekdayOf(date);
    return (w == kSaturday && saturday) || (w == kWednesday && wednesday);
}

void SlipForm::moveToNextTickedDay() {
    DayNumber d = wholeDate(date);
    // Seven days cover each weekday once, starting with the date itself. At least one box must be
    // ticked, otherwise the date would end six days later; both callers see to that.
    for (int i = 0; i < 7; ++i, d += 1) {
        date = d;
        if (onTickedDay()) return;
    }
}

// Ticking a box keeps a date that falls on a ticked day, so a chosen start (also one in the past)
// survives; any other date moves forward to the next ticked day.
void SlipForm::setSaturday(bool checked, DayNumber today) {
    if (saturday == checked) return;
    // Stored before the test below, because onTickedDay() reads the flag. If this leaves no box
    // ticked, the date stays where it is.
    saturday = checked;
    if (onTickedDay()) return;
    if (checked)
        moveToNextTickedDay();
    else if (wednesday)
        date = wednesdayOnOrAfter(today);
}

void SlipForm::setWednesday(bool checked, DayNumber today) {
    (void)today;
    if (wednesday == checked) return;
    wednesday = checked;
    if (onTickedDay()) return;
    // Unticking moves on from the form's own date, not from today: a Wednesday start becomes the
    // Saturday three days later.
    if (checked || saturday) moveToNextTickedDay();
}

std::vector<std::string> SlipForm::refusals() const {
    std::vector<std::string> out;
    int w = weekdayOf(date);
    bool dayOk = (w == kWednesday && wednesday) || (w == kSaturday && saturday);
    if (!dayOk) out.emplace_back(kNeedDrawDayMessage);
    bool allZero = true;
    // A lot number of seven zeros counts as not entered.
    for (int d : digits) allZero = allZero && d == 0;
    if (allZero) out.emplace_back(kNeedLotNumberMessage);
    return out;
}

std::string SlipForm::lotNumber() const {
    std::string s;
    // Relies on each digit being 0 to 9; setLotNumber stores nothing else.
    for (int d : digits) s += static_cast<char>('0' + d);
    return s;
}

void SlipForm::setLotNumber(const std::string& lot) {
    digits.fill(0);
    // A longer text keeps its last seven characters. A shorter one is shifted right by the offset:
    // "123" has offset 4 and gives 0000123.
    std::string tail = lot.size() > digits.size() ? lot.substr(lot.size() - digits.size()) : lot;
    size_t offset = digits.size() - tail.size();
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        digits[offset + i] = (c >= '0' && c <= '9') ? c - '0' : 0;
    }
}

bool isSlipActive(DayNumber start, int duration, int saMi, DayNumber drawDate) {
    DayNumber s = wholeDate(start);
    DayNumber d = wholeDate(drawDate);
    if (weekdayOf(d) == kSunday) d -= 1;  // a Saturday draw dated on the Sunday
    if (d < s) return false;
    // Duration 0 has no end. Otherwise the last day is duration - 1 weeks after the start: 3 ends
    // on s + 14, and 1 on the start day itself.
    if (duration != 0 && d > s + 7.0 * duration - 7) return false;
    // With saMi other than 2 the slip plays just the weekday it started on.
    return saMi == 2 || weekdayOf(d) == weekdayOf(s);
}

std::string stripSuperzahlSuffix(const std::string& line) {
    size_t p = line.find(":S");
    return p == std::string::npos ? line : line.substr(0, p);
}

bool hasSuperzahlSuffix(const std::string& line) { return line.find(":S") != std::string::npos; }

std::string withSuperzahlSuffix(const std::string& line, char digit) {
    // Stripping first keeps a second call from stacking suffixes.
    std::string s = stripSuperzahlSuffix(line) + ":S";
    if (digit != '\0') s += digit;
    return s;
}

char lotSuperzahl(const std::string& lot) { return lot.empty() ? '\0' : lot.back(); }

std::string lineForTipList(const std::string& line, const std::string& lot) {
    // A suffix the line already has wins over the lot number. The empty test also protects
    // lot.back() below.
    if (hasSuperzahlSuffix(line) || lot.empty()) return line;
    // A line without a code is a normal row; it says so before the suffix, which would otherwise
    // be read as its code.
    const std::string coded = line.find(':') == std::string::npos ? line + ":Normal" : line;
    // With a lot number ending in 7, "1 2 3 4 5 6" becomes "1 2 3 4 5 6:Normal:S7".
    return coded + ":S" + lot.back();
}

std::vector<std::string> blockLines(const std::vector<std::string>& tipList, int perSlip, int k) {
    std::vector<std::string> out;
    // Negative values must be turned away before the casts to size_t, which would make them huge.
    if (perSlip < 1 || k < 0) return out;
    size_t from = static_cast<size_t>(k) * static_cast<size_t>(perSlip);
    for (size_t i = from; i < from + static_cast<size_t>(perSlip) && i < tipList.size(); ++i)
        out.push_back(tipList[i]);
    return out;
}

int blockCount(int total, int perSlip) {
    if (perSlip < 1 || total < 1) return 0;
    // Rounds up: 13 tips at 12 per slip give 24 / 12 = 2 blocks, 12 tips give 23 / 12 = 1.
    return (total + perSlip - 1) / perSlip;
}

int blockOfLine(int selectedLine, int perSlip) {
    if (selectedLine < 0 || perSlip < 1) return 0;
    return selectedLine / perSlip;
}

std::vector<std::string> splitTipps(const std::string& tipps) { return splitLines(tipps); }

std::string joinTipps(const std::vector<std::string>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) s += "\r\n";
        s += lines[i];
    }
    return s;
}

SmallStatistic smallStatistic(double stakes, double winnings) {
    SmallStatistic s;
    s.einsatz = formatCurrency(roundSignificant(stakes, 11));
    s.gewonnen = formatCurrency(roundSignificant(winnings, 11));
    // Zero stakes are caught before the division; 30 won on 120 staked gives 25 percent.
    s.quote = stakes == 0 ? " - %" : formatFixed(roundSignificant(winnings * 100 / stakes, 11), 2) + "%";
    return s;
}

}  // namespace quintor
