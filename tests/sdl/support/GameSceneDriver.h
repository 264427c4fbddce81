// The game's own scene (assets/scene.json with assets/config.json) in a
// world with no window and no audio device, played by taps as a person
// would: for pictures of real screens and for measuring a busy frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AppServices.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Input.h"
#include "engine/services/SettingsStore.h"
#include "engine/world/World.h"

namespace engine::net {
class Network;
}

namespace sdl_test {

class GameSceneDriver {
public:
    // Throws what loading the scene or the configuration throws.
    explicit GameSceneDriver(std::uint64_t seed = 1);
    // The world reads `input` (a window's, say), which must outlive the
    // driver, in place of the driver's own taps: click() and tapLane() then
    // tap nothing and return false.
    GameSceneDriver(std::uint64_t seed, engine::Input& input);
    // Online matches connect through `network`, which must outlive the driver.
    GameSceneDriver(std::uint64_t seed, engine::net::Network& network);
    ~GameSceneDriver();
    GameSceneDriver(const GameSceneDriver&) = delete;
    GameSceneDriver& operator=(const GameSceneDriver&) = delete;

    static constexpr double kFrame = 1.0 / 60.0;
    // Display frames: one world frame each, or online what the lockstep allows.
    void step(int frames = 1);
    void stepSeconds(double seconds) { step(static_cast<int>(seconds / kFrame + 0.5)); }
    // Taps the first shown button bound to the click handler; false if none.
    bool click(std::string_view handler);
    // Taps a lane of side 1 or 2 (index from 0); false if there is none.
    bool tapLane(int side, int index);
    // Puts a sheep of the kind walking in a lane of side 1 or 2, `along`
    // layout units out from its spawn point, as the computer launches one
    // (for a field busier than taps make). False if there is no such lane.
    bool addWalkingSheep(int side, int lane, int kind, float along);
    // Shown sheep on the field, waiting sheep included.
    std::size_t sheepOnField() const;
    // Shown moving groups.
    std::size_t groupsOnField() const;
    // Whether the object at this path below the canvas ("ScoreCanvas/WinPanal") is shown.
    bool shown(std::string_view path) const;

private:
    GameSceneDriver(std::uint64_t seed, engine::Input& input, engine::net::Network* network);

    engine::TypeRegistry registry_;
    engine::CapturingLog log_;
    engine::ScriptedInput input_;
    // Null when the world reads input_.
    engine::Input* outsideInput_ = nullptr;
    engine::MemorySettingsStore settings_;
    engine::RecordingAudioOutput audio_;
    engine::HeadlessAppServices app_;

public:
    engine::World world;
};

}  // namespace sdl_test
