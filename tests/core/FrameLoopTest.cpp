// Time, the time scale and randomness as the frame loop provides them.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/world/World.h"
#include "support/TestBehaviours.h"

namespace {

using testing_support::Recorder;

// Steps a world by hand and checks what its clocks report, then checks the random generator on its
// own. A step's duration is cut to maxFrameTime, and the scaled value adds up into game time,
// while real time runs on even at scale zero. The generator tests cover equal seeds, the bounds of
// a range and an even spread.
TEST(FrameLoop, FrameDurationFollowsTheTimeScaleAndTheClamp) {
    engine::World world;
    world.step(0.016);
    EXPECT_DOUBLE_EQ(world.deltaTime(), 0.016);
    world.setTimeScale(0.5);
    world.step(0.016);
    EXPECT_DOUBLE_EQ(world.deltaTime(), 0.008);
    // A stall is clamped before scaling.
    world.setTimeScale(1.0);
    world.step(2.0);
    EXPECT_DOUBLE_EQ(world.unscaledDeltaTime(), world.maxFrameTime());
    EXPECT_DOUBLE_EQ(world.gameTime(), 0.016 + 0.008 + world.maxFrameTime());
    EXPECT_EQ(world.frameCount(), 3u);
}

TEST(FrameLoop, TimeScaleZeroKeepsFrameHooksRunningWithZeroDuration) {
    engine::World world;
    std::vector<std::string> journal;
    std::vector<double> durations;
    auto& recorder = world.createObject("Sheep").addComponent<Recorder>();
    recorder.journal = &journal;
    recorder.onUpdateDo = [&] { durations.push_back(world.deltaTime()); };
    world.setTimeScale(0.0);
    world.step(1.0 / 60);
    world.step(1.0 / 60);
    EXPECT_EQ(durations, (std::vector<double>{0.0, 0.0}));
    EXPECT_DOUBLE_EQ(world.gameTime(), 0.0);
    // Two steps of 1/60 s make about 0.033 s, which the time scale must not touch.
    EXPECT_GT(world.realTime(), 0.03);
}

TEST(Random, SameSeedSameDrawsAndRangeBounds) {
    engine::Random a(42);
    engine::Random b(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.Range(0, 4);
        EXPECT_EQ(x, b.Range(0, 4));
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 4);
        seen.insert(x);
    }
    // The upper bound is excluded, so the values are 0 to 3, and 2000 draws are plenty to meet
    // each one.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(a.Range(3, 3), 3);  // empty range
    EXPECT_EQ(a.Range(-5, -4), -5);
    engine::Random c(43);
    int differences = 0;
    for (int i = 0; i < 50; ++i) differences += a.Range(0, 1000) != c.Range(0, 1000);
    // Unrelated draws from 1000 values agree about once in 1000, so nearly all 50 should differ;
    // 40 leaves ample room.
    EXPECT_GT(differences, 40);
}

TEST(Random, IsRoughlyUniform) {
    engine::Random random(7);
    std::array<int, 5> counts{};
    for (int i = 0; i < 50000; ++i) ++counts[static_cast<std::size_t>(random.Range(0, 5))];
    // The expected spread is about 89 around 10000, so 500 is more than five times that.
    for (int count : counts) EXPECT_NEAR(count, 10000, 500);
}

}  // namespace
