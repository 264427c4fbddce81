/*
 * Tests when two box colliders count as touching and when that raises events. The tests place
 * boxes, run physics steps and then ask touching() or read the log of events. The answer rests on
 * the boxes as they stood at the latest step, while whether a collider is enabled and its object
 * active is looked up when the question is asked.
 */
#include "engine/physics/BoxCollider.h"

#include "PhysicsFixture.h"
#include "engine/core/Screen.h"

namespace physics_test {
namespace {

class BoxColliderTest : public PhysicsTest {};

// Each case: a unit box "A" at the origin, and a box "B" placed as the case
// says; both static, so only touching() tells.
TEST_F(BoxColliderTest, WorldBoxFollowsOffsetParentScaleAndRotationAndOverlapIsStrict) {
    struct Case {
        const char* what;
        Vec3 parentPosition;
        Vec3 parentScale;
        float parentAngle;  // degrees about z
        Vec3 position;      // local, under the parent
        float angle;
        Vec2 size;
        Vec2 offset;
        bool touching;
    };
    const Vec3 one(1.0f);
    const float canvas = 10.0f / 1920.0f;
    // A reaches 0.5 from the origin each way, so a row touches when B's near edge comes closer
    // than that. Stood up by 90 degrees, the 3 by 0.2 box at y = 1.9 reaches down to 1.9 - 1.5 =
    // 0.4 and touches. Under a parent turned by 90 degrees the position turns as well, to y = 1.9,
    // and the flattened box stops at 1.8. At 45 degrees the half width grows to 0.707, and 1.2 -
    // 0.707 = 0.493 just touches.
    const Case cases[] = {
        {"edges meet in x", {}, one, 0, {1.0f, 0, 0}, 0, {1, 1}, {0, 0}, false},
        {"edges meet in y", {}, one, 0, {0, -1.0f, 0}, 0, {1, 1}, {0, 0}, false},
        {"corners meet", {}, one, 0, {1.0f, 1.0f, 0}, 0, {1, 1}, {0, 0}, false},
        {"overlap by a little", {}, one, 0, {0.99f, 0, 0}, 0, {1, 1}, {0, 0}, true},
        {"offset pulls it in", {}, one, 0, {2.0f, 0, 0}, 0, {1, 1}, {-1.2f, 0}, true},
        {"offset pushes it out", {}, one, 0, {0.8f, 0, 0}, 0, {1, 1}, {1.0f, 0}, false},
        {"parent scale grows it", {1.4f, 0, 0}, Vec3(2.0f), 0, {}, 0, {1, 1}, {0, 0}, true},
        {"parent scale shrinks it", {0.9f, 0, 0}, Vec3(0.5f), 0, {}, 0, {1, 1}, {0, 0}, false},
        {"own rotation stands it up", {}, one, 0, {0, 1.9f, 0}, 90, {3.0f, 0.2f}, {0, 0}, true},
        {"parent rotation lays it down", {}, one, 90, {1.9f, 0, 0}, 0, {0.2f, 3.0f}, {0, 0}, false},
        {"rotation by 45 grows the bounds", {}, one, 0, {1.2f, 0, 0}, 45, {1, 1}, {0, 0}, true},
        {"negative size counts as its size", {}, one, 0, {0.9f, 0, 0}, 0, {-1, -1}, {0, 0}, true},
        {"layout units under a canvas", {}, Vec3(canvas), 0, {100, 0, 0}, 0, {50, 50}, {0, 0}, true},
        {"layout units, out of reach", {}, Vec3(canvas), 0, {300, 0, 0}, 0, {50, 50}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        // A new world for each row keeps the boxes of earlier rows out of the result.
        engine::World fresh;
        SceneObject& a = fresh.createObject("A");
        a.addComponent<BoxCollider>();
        SceneObject& parent = fresh.createObject("Parent");
        parent.setLocalPosition(c.parentPosition);
        parent.setLocalScale(c.parentScale);
        parent.setLocalEulerAngles({0, 0, c.parentAngle});
        SceneObject& b = fresh.createObject("B", &parent);
        b.setLocalPosition(c.position);
        b.setLocalEulerAngles({0, 0, c.angle});
        auto& box = b.addComponent<BoxCollider>();
        box.size = c.size;
        box.offset = c.offset;
        // Without a step there is no world box to compare, and touching() would be false in every
        // row.
        fresh.step(engine::World::kFixedStep);
        EXPECT_EQ(fresh.physics().touching(collider(a), box), c.touching) << c.what;
        EXPECT_EQ(fresh.physics().touching(box, collider(a)), c.touching) << c.what;
    }
}

TEST_F(BoxColliderTest, EdgeContactRaisesNoEventUntilTheBoxesOverlap) {
    box("Wall", {});
    // The body is dynamic because two static boxes raise no events, which would leave the log
    // empty whether or not they overlapped.
    SceneObject& sheep = box("Sheep", {.position = {1.0f, 0.0f}, .body = BodyType::Dynamic});
    steps(2);
    EXPECT_TRUE(takeLog().empty());
    sheep.setLocalPosition({0.999f, 0.0f, 0.0f});
    steps(1);
    EXPECT_EQ(takeLog(), (Lines{"Wall contact Sheep", "Sheep contact Wall"}));
}

TEST_F(BoxColliderTest, TouchingReadsTheLatestStepOfCollidersThatTookPart) {
    SceneObject& a = box("A", {});
    SceneObject& b = box("B", {.position = {0.5f, 0.0f}});
    EXPECT_FALSE(touching(a, b)) << "no step yet";
    steps(1);
    EXPECT_TRUE(touching(a, b)) << "static boxes touch too; only events need a dynamic body";
    EXPECT_FALSE(touching(a, a));

    // Late sits exactly on A, so only its absence from the latest step can make the answer false.
    SceneObject& late = box("Late", {});
    EXPECT_FALSE(touching(a, late)) << "made after the latest step";
    b.setLocalPosition({4.0f, 0.0f, 0.0f});
    EXPECT_TRUE(touching(a, b)) << "moved after the latest step";

    // Moves B back and steps again, so that the pair touches before each switch is tried.
    b.setLocalPosition({0.5f, 0.0f, 0.0f});
    steps(1);
    collider(b).enabled = false;
    EXPECT_FALSE(touching(a, b)) << "disabled since";
    collider(b).enabled = true;
    b.setActive(false);
    EXPECT_FALSE(touching(b, a)) << "hidden since";
    b.setActive(true);
    // No step has run since B was disabled and hidden, so switching both back on is enough to
    // bring the result of the latest step back.
    EXPECT_TRUE(touching(a, b));

    // A template never takes part.
    SceneObject& stored = world.createTemplate("Stored");
    auto& storedBox = stored.addComponent<BoxCollider>();
    steps(1);
    // The id is still 0 after a step, which marks a collider that has not been taken into the
    // physics world.
    EXPECT_EQ(storedBox.id(), 0u);
    EXPECT_FALSE(world.physics().touching(collider(a), storedBox));
}

}  // namespace
}  // namespace physics_test
