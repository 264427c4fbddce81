#include "engine/net/KernelEntropy.h"

#include <stdexcept>
#include <string>

namespace engine::net {

namespace {

// Named rather than left to the library's default, which on some machines
// is the processor's own generator: the kernel's is the one we vouch for.
// Both libstdc++ and libc++ take this token.
std::random_device openKernelSource() {
    try {
        return std::random_device("/dev/urandom");
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("cannot open the kernel's random source /dev/urandom: ") + e.what());
    }
}

}  // namespace

KernelEntropy::KernelEntropy() : device_(openKernelSource()) {}

std::uint32_t KernelEntropy::draw32() {
    static_assert(sizeof(std::random_device::result_type) >= sizeof(std::uint32_t));
    return static_cast<std::uint32_t>(device_());
}

std::uint64_t KernelEntropy::draw64() {
    return (std::uint64_t(draw32()) << 32) | draw32();
}

}  // namespace engine::net
