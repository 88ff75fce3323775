#pragma once
// Small hand-made draw histories for the statistics tests.
#include <array>
#include <string>
#include <vector>

#include "base/dates.h"
#include "draws/draw_record.h"

namespace quintor::test {

inline DayNumber day(const std::string& ddmmyyyy) { return *parseDate(ddmmyyyy); }

inline DrawRecord draw(const std::string& date, std::array<int, 6> numbers, int zusatz = 0, int superzahl = 0,
                       const std::string& super6 = "000000", const std::string& spiel77 = "0000000") {
    DrawRecord r;
    r.date = day(date);
    for (std::size_t i = 0; i < 6; ++i) r.numbers[i] = static_cast<std::uint8_t>(numbers[i]);
    r.zusatz = static_cast<std::uint8_t>(zusatz);
    r.superzahl = static_cast<std::uint8_t>(superzahl);
    for (std::size_t i = 0; i < 6; ++i) r.super6[i] = static_cast<std::uint8_t>(super6[i] - '0');
    for (std::size_t i = 0; i < 7; ++i) r.spiel77[i] = static_cast<std::uint8_t>(spiel77[i] - '0');
    return r;
}

// Weekly draws from `first` on (a Saturday gives Saturdays), one per Superzahl, oldest first;
// numbers 1..6, no lot numbers.
inline std::vector<DrawRecord> weeklySuperzahlen(const std::string& first, const std::vector<int>& superzahlen) {
    std::vector<DrawRecord> h;
    DrawRecord r = draw(first, {1, 2, 3, 4, 5, 6});
    for (int s : superzahlen) {
        r.superzahl = static_cast<std::uint8_t>(s);
        h.push_back(r);
        r.date += 7;
    }
    return h;
}

}  // namespace quintor::test
