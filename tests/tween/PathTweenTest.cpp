// Path tweens: the curve they follow, their constant speed, their duration
// and how they turn their target.
#include <algorithm>
#include <cmath>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Screen.h"

namespace tween_test {
namespace {

using engine::Vec3;

class PathTweenTest : public TweenFixture {};

TEST_F(PathTweenTest, TravelsFromTheSecondToTheSecondToLastPointAtConstantSpeed) {
    // A winding, unevenly spaced path, like the ones laid out in a scene.
    const std::vector<Vec3> points = {Vec3(-2, -3, 0),  Vec3(0, -2, 0),    Vec3(1.5f, -0.5f, 0),
                                      Vec3(0.5f, 1, 0), Vec3(-1, 2.5f, 0), Vec3(1, 4, 0)};
    const float speed = 0.8f;
    const float perFrame = speed * static_cast<float>(kFrame);
    // The target sits under a canvas, as the game's hand does: the path is in world units.
    auto& canvas = world.createObject("Canvas");
    canvas.setLocalScale(Vec3(engine::kWorldUnitsPerLayoutUnit));
    canvas.setPosition(Vec3(0.5f, 0.25f, 0));
    auto& hand = world.createObject("Hand", &canvas);
    bool done = false;
    tweens.path(hand, points, speed).onComplete([&] { done = true; });

    std::vector<Vec3> trail;
    while (!done && trail.size() < 100000) {
        frames(1);
        trail.push_back(hand.position());
    }
    ASSERT_TRUE(done);
    ASSERT_GT(trail.size(), 100u);

    EXPECT_NEAR(glm::distance(trail.front(), points[1]), perFrame, 0.01f * perFrame) << "starts at the second point";
    for (std::size_t i = 1; i + 1 < trail.size(); ++i) {
        ASSERT_NEAR(glm::distance(trail[i], trail[i - 1]), perFrame, 0.01f * perFrame) << "frame " << i + 1;
    }
    EXPECT_LE(glm::distance(trail[trail.size() - 1], trail[trail.size() - 2]), perFrame * 1.01f);
    EXPECT_LT(glm::distance(trail.back(), points[4]), 1e-5f) << "ends at the second-to-last point";
    for (const std::size_t inner : {2u, 3u}) {
        float nearest = 1e9f;
        for (const Vec3& p : trail) nearest = std::min(nearest, glm::distance(p, points[inner]));
        EXPECT_LT(nearest, perFrame) << "passes through point " << inner;
    }
}

TEST_F(PathTweenTest, LastsItsLengthDividedByTheSpeed) {
    // Evenly spaced points on a line: the curve is the unit segment from x=0 to x=1.
    const std::vector<Vec3> points = {Vec3(-1, 0, 0), Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0)};
    auto& object = world.createObject("Object");
    int doneFrame = 0;
    tweens.path(object, points, 0.5).onComplete([&] { doneFrame = frame(); });
    frames(60);
    EXPECT_NEAR(object.position().x, 0.5f, 1e-4f);
    frames(70);
    EXPECT_EQ(doneFrame, 120);
}

TEST_F(PathTweenTest, FacesAlongThePathUnlessTheUpdateCallbackTurnsIt) {
    const std::vector<Vec3> upwards = {Vec3(0, -1, 0), Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(0, 2, 0)};
    auto& free = world.createObject("Free");
    auto& fixed = world.createObject("Fixed");
    fixed.setPosition(Vec3(5, 5, 0));
    tweens.path(free, upwards, 1.0);
    Vec3 seenInCallback(-1);
    tweens.path(fixed, upwards, 1.0).onUpdate([&] {
        seenInCallback = fixed.position();
        fixed.setEulerAngles(Vec3(0, 0, 20));
    });
    frames(10);

    EXPECT_NEAR(free.eulerAngles().z, 90.0f, 1e-3f);
    EXPECT_NEAR(fixed.eulerAngles().z, 20.0f, 1e-3f);
    EXPECT_EQ(seenInCallback, fixed.position()) << "the callback runs after the placement";
    EXPECT_NEAR(seenInCallback.y, 10.0f / 60.0f, 1e-4f);
}

}  // namespace
}  // namespace tween_test
