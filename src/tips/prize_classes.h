#pragma once
// The nine prize classes of 6aus49: class 1 "6 + Superzahl" down to class 9 "2 + Superzahl".
// Two hits without the Superzahl win nothing.
#include <array>
#include <cstddef>
#include <optional>

namespace quintor {

inline constexpr int kPrizeClasses = 9;

// Class of (hits, Superzahl matched); nullopt when that combination wins nothing.
constexpr std::optional<int> prizeClassOf(int hits, bool super) {
    if (hits < 2 || hits > 6) return std::nullopt;
    if (hits == 2) return super ? std::optional<int>(9) : std::nullopt;
    return (6 - hits) * 2 + (super ? 1 : 2);
}

// Captions of the rows, class 1 first.
inline constexpr std::array<const char*, kPrizeClasses> kPrizeClassCaptions = {
    "6 + Superzahl", "6", "5 + Superzahl", "5", "4 + Superzahl", "4", "3 + Superzahl", "3", "2 + Superzahl"};

// The class counters; the evaluation adds to them and never clears them itself.
struct PrizeClassCounts {
    std::array<long long, kPrizeClasses> count{};  // index 0 = class 1

    long long& operator[](int prizeClass) { return count[static_cast<std::size_t>(prizeClass - 1)]; }
    long long operator[](int prizeClass) const { return count[static_cast<std::size_t>(prizeClass - 1)]; }
    void add(int hits, bool super, long long n = 1) {
        if (auto c = prizeClassOf(hits, super)) (*this)[*c] += n;
    }
    void clear() { count.fill(0); }
    bool operator==(const PrizeClassCounts&) const = default;
};

}  // namespace quintor
