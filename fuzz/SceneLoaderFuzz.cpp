// Any text as a scene file of the game: the loader either builds the scene or
// throws SceneError, and a scene that loads runs its first frames; nothing
// else may happen.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"

namespace {

// Enough for the start, first update and first physics step of every object.
constexpr int kFrames = 3;
constexpr double kFrameSeconds = 1.0 / 60.0;

// The game's types, registered once for every input.
const engine::TypeRegistry& gameTypes() {
    static engine::TypeRegistry registry;
    static const bool registered = (registerGameTypes(registry), true);
    (void)registered;
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::CapturingLog log;
    {
        engine::World world({.registry = &gameTypes(), .log = &log});
        try {
            engine::loadSceneText(world, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
            for (int frame = 0; frame < kFrames; ++frame) world.step(kFrameSeconds);
        } catch (const engine::SceneError&) {
        }
    }
    return 0;
}
