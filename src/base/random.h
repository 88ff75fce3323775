#pragma once
#include <cstdint>

namespace quintor {

// The program-wide linear congruential generator; same seed, same sequence on every machine.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = 0) : seed_(seed) {}
    // Whole number 0 .. n-1; n >= 1.
    std::uint32_t next(std::uint32_t n) {
        seed_ = seed_ * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * n) >> 32);
    }
    std::uint32_t seed() const { return seed_; }
    void setSeed(std::uint32_t s) { seed_ = s; }
    void seedFromClock();

private:
    std::uint32_t seed_;
};

RandomGenerator& programRandom();

}  // namespace quintor
