/*
 * Seeds the generator from the clock and holds the one shared instance, created on first use with
 * seed 0.
 */
#include "base/random.h"

#include <chrono>

namespace quintor {

void RandomGenerator::seedFromClock() {
    auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    seed_ = static_cast<std::uint32_t>(ticks);
}

RandomGenerator& programRandom() {
    static RandomGenerator instance;
    return instance;
}

}  // namespace quintor
