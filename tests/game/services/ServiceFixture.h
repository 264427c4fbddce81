// A world whose advertising, Java bridge, app services and log are fakes the
// test can read, with the ad and plugin settings set to test values.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AppServices.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/ScriptedAdvertising.h"
#include "engine/ui/Button.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/services/GameConfig.h"

namespace game_test {

inline const char* const kTestAdUnit = "test-unit-7";
inline const char* const kTestPlayLink = "https://store.example/kelvora";
inline const char* const kTestPluginClass = "org.example.TestPlugin";

struct ServiceWorld {
    // os: what the app services report; java: null for the world's own
    // bridge (none on this platform).
    explicit ServiceWorld(const std::string& os = "Android", engine::JavaBridge* java = nullptr) : app(os) {
        registerGameTypes(registry);
        world = std::make_unique<engine::World>(
            engine::WorldOptions{.registry = &registry, .log = &log, .app = &app, .ads = &ads, .java = java});
        GameConfig{kTestAdUnit, kTestPlayLink, kTestPluginClass}.apply(*world);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) world->step(1.0 / 60);
    }

    // A button on its own object whose click calls handler on target.
    engine::Button& button(const std::string& name, engine::SceneObject& target, const std::string& handler) {
        auto& b = world->createObject(name).addComponent<engine::Button>();
        b.onClick.push_back({target.ref(), handler, {}});
        return b;
    }

    engine::TypeRegistry registry;
    engine::CapturingLog log;
    engine::HeadlessAppServices app;
    engine::ScriptedAdvertising ads;
    std::unique_ptr<engine::World> world;
};

}  // namespace game_test
