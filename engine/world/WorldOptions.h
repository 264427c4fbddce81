// What a world is made with.
#pragma once

#include <cstdint>

#include "engine/core/Screen.h"
#include "engine/services/LaunchOptions.h"

namespace engine {

class Advertising;
class AppServices;
class AudioOutput;
class Input;
class JavaBridge;
class Log;
class SettingsStore;
class TypeRegistry;
namespace net {
class Network;
}

// Services a world uses. Each one left null is replaced by the world's own
// headless implementation (see DefaultServices). The caller keeps ownership
// of what it passes and must let it outlive the world.
struct WorldOptions {
    std::uint64_t seed = 1;
    const TypeRegistry* registry = nullptr;  // engine types only when null
    Log* log = nullptr;
    Input* input = nullptr;
    SettingsStore* settings = nullptr;
    AudioOutput* audio = nullptr;
    AppServices* app = nullptr;
    Advertising* ads = nullptr;
    JavaBridge* java = nullptr;
    net::Network* network = nullptr;
    Screen screen{};
    // Kept by value: what the runner was told about this run.
    LaunchOptions launch{};
};

}  // namespace engine
