#include "tools/sfxgen/Noise.h"

Noise::Noise(std::uint64_t seed) : state_(seed == 0 ? 0x9E3779B97F4A7C15ULL : seed) {}

double Noise::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t bits = state_ * 0x2545F4914F6CDD1DULL;
    // The top 53 bits fill a double's mantissa exactly.
    return static_cast<double>(bits >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}
