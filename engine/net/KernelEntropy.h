// Random bits that cannot be guessed, for room codes, keys and seeds: the
// kernel's random source (/dev/urandom, through std::random_device). Not for
// anything the simulation draws: that has its own seeded source.
#pragma once

#include <cstdint>
#include <random>

namespace engine::net {

class KernelEntropy {
public:
    // Throws std::runtime_error, saying so in words, when the kernel's
    // source cannot be opened.
    KernelEntropy();

    std::uint32_t draw32();
    std::uint64_t draw64();

private:
    std::random_device device_;
};

}  // namespace engine::net
