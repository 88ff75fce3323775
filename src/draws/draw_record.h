#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "base/dates.h"

namespace quintor {

// One past draw; 32 bytes on disk, little-endian.
struct DrawRecord {
    DayNumber date = 0;
    std::array<std::uint8_t, 6> numbers{};
    std::uint8_t zusatz = 0;     // 0 = none
    std::uint8_t superzahl = 0;  // 0..9
    std::array<std::uint8_t, 7> spiel77{};
    std::array<std::uint8_t, 6> super6{};
    std::array<std::uint8_t, 3> reserved{};

    static constexpr std::size_t kSize = 32;

    void encode(std::uint8_t out[kSize]) const;
    static DrawRecord decode(const std::uint8_t in[kSize]);

    long day() const { return static_cast<long>(date); }
    // Lot numbers whose digits are all 0 were not recorded.
    bool hasSpiel77() const;
    bool hasSuper6() const;
    std::string spiel77Text() const;  // seven digits
    std::string super6Text() const;   // six digits
    std::uint64_t mask() const;       // bit n set for each winning number n
    bool operator==(const DrawRecord&) const = default;
};

// "05.04.2025,3,11,17,28,36,44,0,7;"
std::string exportLine(const DrawRecord& r);

}  // namespace quintor
