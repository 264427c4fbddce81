// White noise from a seeded generator of our own (xorshift64*), so every
// build writes the same sounds on every machine.
#pragma once

#include <cstdint>

class Noise {
public:
    explicit Noise(std::uint64_t seed);

    // Uniform in [-1, 1).
    double next();

private:
    std::uint64_t state_;
};
