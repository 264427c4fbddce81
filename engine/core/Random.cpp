/*
 * Steps a 64-bit state and scrambles its previous value into a 32-bit number; both ranges draw
 * from this one stream, so the order of calls affects every result.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
}  // namespace

void Random::setSeed(std::uint64_t seed) {
    state_ = 0;
    nextU32();
    state_ += seed;
    nextU32();
}

std::uint32_t Random::nextU32() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<std::uint32_t>(old >> 59U);
    // The mask turns a left shift of 32, undefined when rot is 0, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Subtracted in 64 bits, as the span can exceed an int.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps the draw unbiased for spans that do not divide 2^32.
    const std::uint32_t threshold = (0U - span) % span;
    // For a span of 10 the threshold is 6, leaving 4294967290 draws, a multiple of 10.
    std::uint32_t r = nextU32();
    while (r < threshold) r = nextU32();
    return static_cast<int>(static_cast<std::int64_t>(min) + (r % span));
}

float Random::Range(float min, float max) {
    // The divisor is the largest draw, so unit can reach exactly 1.
    const double unit = static_cast<double>(nextU32()) / 4294967295.0;
    return static_cast<float>(min + (max - min) * unit);
}

}  // namespace engine
