// The bob loops and the drift.
#include <functional>
#include <string>

#include "engine/tween/TweenManager.h"
#include "game/sheep/SheepAnim.h"
#include "tests/game/sheep/SheepFixture.h"

namespace sheep_test {
namespace {

// One looping scale animation: how to start it on a part, which axis it swings (0 for x, 1 for y),
// and the two scales it moves between.
struct Bob {
    std::string name;
    std::function<void(SceneObject& host, const ObjectRef& part)> start;
    int axis;
    float low;
    float high;
    double half;  // seconds of each tween
};

// Names the case in test listings instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const Bob& c, std::ostream* os) {
    *os << c.name;
}

class BobTest : public SheepFixture, public ::testing::WithParamInterface<Bob> {};

// Samples the scale at the end of each half swing, with odd halves at low and even ones at high.
// The slow loop goes from 1.0 to 0.8 in 0.6 s, then turns back at 0.9 and not at 1.0.
TEST_P(BobTest, SwingsBetweenItsTwoScalesUntilAllTweensAreCancelled) {
    const Bob bob = GetParam();
    SceneObject& host = world.createObject("Host");
    host.addComponent<SheepController>();
    host.addComponent<SheepAnim>();
    SceneObject& part = world.createObject("Leg", &host);
    bob.start(host, part);
    auto scale = [&] { return part.localScale()[bob.axis]; };

    for (int half = 1; half <= 5; ++half) {
        run(bob.half);
        SCOPED_TRACE(half);
        EXPECT_NEAR(scale(), half % 2 == 1 ? bob.low : bob.high, 0.01f);
    }
    // Since axis is 0 or 1, 1 - axis picks the other one.
    EXPECT_NEAR(part.localScale()[1 - bob.axis], 1.0f, 1e-6f);  // the other axis stays

    world.tweens().cancelAll();
    // Cancelling must freeze the scale where it is, without a jump to either end.
    const float stopped = scale();
    run(2.0);
    EXPECT_EQ(scale(), stopped);
    EXPECT_FALSE(world.tweens().isTweening(part));
}

INSTANTIATE_TEST_SUITE_P(
    Loops, BobTest,
    ::testing::Values(
        Bob{"Vertical",
            [](SceneObject& h, const ObjectRef& p) { h.getComponent<SheepController>()->SheepAnimation(p); }, 1, 0.85f,
            1.0f, 0.4},
        Bob{"Horizontal",
            [](SceneObject& h, const ObjectRef& p) { h.getComponent<SheepController>()->SheepAnimationx(p); }, 0, 0.85f,
            1.0f, 0.4},
        Bob{"Slow", [](SceneObject& h, const ObjectRef& p) { h.getComponent<SheepAnim>()->SheepAnimation(p); }, 1, 0.8f,
            0.9f, 0.6}),
    [](const ::testing::TestParamInfo<Bob>& param) { return param.param.name; });

using SheepAnimTest = SheepFixture;

// At 0.5 units a second, 2 s bring y to -1.0 and another second to -1.5. Game over doesn't stop
// the drift, but a time scale of 0 does.
TEST_F(SheepAnimTest, DriftsDownHalfAUnitASecondEvenAfterGameOver) {
    SceneObject& drifter = world.createObject("Drifter");
    drifter.addComponent<SheepAnim>();
    run(2.0);
    EXPECT_NEAR(drifter.position().y, -1.0f, 1e-3f);
    game->IsGameover = true;
    run(1.0);
    EXPECT_NEAR(drifter.position().y, -1.5f, 1e-3f);
    world.setTimeScale(0.0);
    run(1.0);
    EXPECT_NEAR(drifter.position().y, -1.5f, 1e-3f);
}

}  // namespace
}  // namespace sheep_test
