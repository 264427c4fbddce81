// The one seedable source of randomness, so a seed replays a match.
#pragma once

#include <cstdint>

namespace engine {

// A small permuted congruential generator (PCG32). Its output is fixed by the
// algorithm, not by the standard library, so a seed gives the same numbers
// on every platform and compiler.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    // An integer drawn uniformly from [min, maxExclusive); min when the range
    // is empty.
    int Range(int min, int maxExclusive);
    // A float drawn uniformly from [min, max].
    float Range(float min, float max);
    std::uint32_t nextU32();

private:
    std::uint64_t state_ = 0;
};

}  // namespace engine
