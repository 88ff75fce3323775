/*
 * Converts between calendar dates, day numbers and their text forms. Both directions of the
 * calendar arithmetic go through 400-year eras of 146097 days and years that begin in March, and
 * kEpochOffset shifts between the 1970 count and the day numbers used by the program. Formatting
 * cuts a day number to its whole day first; parsing checks the calendar date before it converts.
 */
#include "base/dates.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace quintor {
namespace {

// Days from 1970-01-01 (Howard Hinnant's civil algorithm).
long daysFromCivil1970(long y, unsigned m, unsigned d) {
    // January and February belong to the year before, which puts the leap day at the end of the
    // counted year. For 05.04.2025: era 5, yoe 25, doy 35, doe 9166, so 20183 days since 1970 and
    // day number 45752.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

constexpr long kEpochOffset = 25569;  // 01.01.1970 as day number since 30.12.1899

const char* const kShort[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char* const kLong[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};

// The small addition keeps a value that rounding left just under a whole day from falling back to
// the day before.
long floorDay(DayNumber d) { return static_cast<long>(std::floor(d + 1e-9)); }

}  // namespace

int dayFromCivil(int year, int month, int day) {
    return static_cast<int>(daysFromCivil1970(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                            kEpochOffset);
}

CivilDate civilFromDay(long day) {
    long z = day - kEpochOffset + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 10 and 11 are January and February; the return line
    // then adds the year that daysFromCivil1970 takes off for them.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return CivilDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

bool isValidCivil(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int max = len[month - 1];
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) max = 29;
    return day <= max;
}

int weekdayOf(DayNumber d) {
    // Day 0 (30.12.1899) was a Saturday.
    long w = (floorDay(d) + 6) % 7;  // 0 = Sunday
    // The remainder of a negative number is negative or zero in C++: day -7 gives -1, which
    // becomes 6 and so Saturday (7), like day 0.
    if (w < 0) w += 7;
    return static_cast<int>(w) + 1;
}

std::string formatDate(DayNumber d) {
    CivilDate c = civilFromDay(floorDay(d));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", c.day, c.month, c.year);
    return buf;
}

std::string formatDateYmd(DayNumber d) {
    CivilDate c = civilFromDay(floorDay(d));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.year, c.month, c.day);
    return buf;
}

static std::string labelWith(const char* name, DayNumber d) {
    CivilDate c = civilFromDay(floorDay(d));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s %02d.%02d.%02d", name, c.day, c.month, c.year % 100);
    return buf;
}

std::string formatDateShortLabel(DayNumber d) { return labelWith(weekdayShortName(weekdayOf(d)), d); }
std::string formatDateLongLabel(DayNumber d) { return labelWith(weekdayLongName(weekdayOf(d)), d); }

// `weekday` must be 1 or more, as weekdayOf returns it; 0 would give a negative index.
const char* weekdayShortName(int weekday) { return kShort[(weekday - 1) % 7]; }
const char* weekdayLongName(int weekday) { return kLong[(weekday - 1) % 7]; }

std::optional<DayNumber> parseDate(const std::string& text) {
    int d = 0, m = 0, y = 0;
    char tail = 0;
    size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return std::nullopt;
    // Three fields read mean the text ends with the year; a fourth is the character right after
    // it, which may only be a blank.
    if (std::sscanf(text.c_str() + b, "%d.%d.%d%c", &d, &m, &y, &tail) < 3) return std::nullopt;
    if (tail != 0 && tail != ' ') return std::nullopt;
    // Two-digit years are refused, not completed to a century.
    if (y < 100) return std::nullopt;
    if (!isValidCivil(y, m, d)) return std::nullopt;
    return static_cast<DayNumber>(dayFromCivil(y, m, d));
}

std::optional<DayNumber> parseDateYmd(const std::string& text) {
    if (text.size() != 8) return std::nullopt;
    // With eight digits assured here, the std::stoi calls below cannot throw.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(4, 2)), d = std::stoi(text.substr(6, 2));
    if (!isValidCivil(y, m, d)) return std::nullopt;
    return static_cast<DayNumber>(dayFromCivil(y, m, d));
}

DayNumber today() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return dayFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace quintor
