// Any text as a message from the network: a message or a refusal, never a
// throw or a crash; and a message, encoded again, decodes to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/net/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::net::Decoded decoded = engine::net::decode(text);
    if (!decoded.message) return 0;
    const engine::net::Decoded again = engine::net::decode(engine::net::encode(*decoded.message));
    if (!again.message || !(*again.message == *decoded.message)) std::abort();
    return 0;
}
