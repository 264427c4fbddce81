// A fresh world driven frame by frame at 60 frames per second.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/world/World.h"

namespace tween_test {

// Gives each tween test a world of its own that advances by whole fixed steps, so times can be
// counted in frames: 30 frames are half a second.
inline constexpr double kFrame = 1.0 / 60.0;

class TweenFixture : public ::testing::Test {
protected:
    void frames(int count) {
        for (int i = 0; i < count; ++i) world.step(kFrame);
    }
    int frame() const { return static_cast<int>(world.frameCount()); }
    // The cast is unchecked: it relies on the world's log being a CapturingLog.
    const std::vector<std::string>& logLines() { return static_cast<engine::CapturingLog&>(world.log()).lines(); }

    engine::World world;
    // Refers into world, so it must stay declared after it.
    engine::TweenManager& tweens = world.tweens();
};

}  // namespace tween_test
