#pragma once
// Dates are day numbers counted from 30.12.1899 (day 0), as doubles; draws use whole days.
#include <optional>
#include <string>

namespace quintor {

using DayNumber = double;

struct CivilDate {
    int year = 1899;
    int month = 12;
    int day = 30;
};

int dayFromCivil(int year, int month, int day);
CivilDate civilFromDay(long day);
inline int dayFromCivil(const CivilDate& c) { return dayFromCivil(c.year, c.month, c.day); }

// 1 = Sunday .. 7 = Saturday
int weekdayOf(DayNumber d);
bool isValidCivil(int year, int month, int day);

std::string formatDate(DayNumber d);            // dd.mm.yyyy
std::string formatDateYmd(DayNumber d);         // yyyymmdd
std::string formatDateShortLabel(DayNumber d);  // "Sa 05.04.25"
std::string formatDateLongLabel(DayNumber d);   // "Samstag 05.04.25"
const char* weekdayShortName(int weekday);      // So Mo Di Mi Do Fr Sa
const char* weekdayLongName(int weekday);       // Sonntag .. Samstag

// Accepts "d.m.yyyy" / "dd.mm.yyyy" (blanks around tolerated); nullopt when not a valid date.
std::optional<DayNumber> parseDate(const std::string& text);
std::optional<DayNumber> parseDateYmd(const std::string& text);

DayNumber today();
inline long wholeDay(DayNumber d) { return static_cast<long>(d < 0 ? -static_cast<long>(-d) : static_cast<long>(d)); }

}  // namespace quintor
