// Any text as the game's configuration file: it is read or refused with a
// GameConfigError naming the file; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/services/GameConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)GameConfig::parse(std::string_view(reinterpret_cast<const char*>(data), size), "config.json");
    } catch (const GameConfigError&) {
    }
    return 0;
}
