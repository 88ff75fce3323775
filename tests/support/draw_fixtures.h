#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "base/dates.h"
#include "draws/draw_record.h"

namespace quintor::test {

inline DrawRecord makeDraw(DayNumber date, std::array<std::uint8_t, 6> numbers, std::uint8_t zusatz = 0,
                           std::uint8_t superzahl = 0, std::array<std::uint8_t, 7> spiel77 = {},
                           std::array<std::uint8_t, 6> super6 = {}) {
    DrawRecord r;
    r.date = date;
    r.numbers = numbers;
    r.zusatz = zusatz;
    r.superzahl = superzahl;
    r.spiel77 = spiel77;
    r.super6 = super6;
    return r;
}

// The draw of a calendar day with its six numbers and Superzahl.
inline DrawRecord drawOn(int year, int month, int day, std::array<int, 6> numbers, int superzahl = 0) {
    DrawRecord r;
    r.date = dayFromCivil(year, month, day);
    for (size_t i = 0; i < 6; ++i) r.numbers[i] = static_cast<std::uint8_t>(numbers[i]);
    r.superzahl = static_cast<std::uint8_t>(superzahl);
    return r;
}

// `count` draws three days apart from 09.10.1955 on, each with the numbers first .. first + 5.
inline std::vector<DrawRecord> consecutiveDraws(int first, int count) {
    std::vector<DrawRecord> out;
    for (int i = 0; i < count; ++i) {
        DrawRecord r;
        r.date = static_cast<DayNumber>(20371 + 3L * i);
        for (int k = 0; k < 6; ++k) r.numbers[static_cast<size_t>(k)] = static_cast<std::uint8_t>(first + k);
        out.push_back(r);
    }
    return out;
}

}  // namespace quintor::test
