#pragma once
#include <array>
#include <cstdint>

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

}  // namespace quintor::test
