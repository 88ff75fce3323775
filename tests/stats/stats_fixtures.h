#pragma once
// Small hand-made draw histories for the statistics tests.
#include <array>
#include <string>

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

}  // namespace quintor::test
