// Moving groups: travel along their own axes at their speed per second of
// game time, and stand still while the sums are equal or the match is over.
#include "game/lanes/LineParentController.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/match/GameController.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Returns the address of the registry it has just filled, so registration can run inside the
// fixture's initializer list, before the world that reads the registry is built.
const engine::TypeRegistry* gameRegistry(engine::TypeRegistry& registry) {
    registerGameTypes(registry);
    return &registry;
}

// A group under a container inside the scaled canvas, as the game makes them.
class LineParentControllerTest : public ::testing::Test {
protected:
    LineParentControllerTest()
        : world(engine::WorldOptions{.registry = gameRegistry(registry)}),
          canvas(world.createObject("Canvas")),
          match(world.createObject("Match", &canvas).addComponent<GameController>()),
          container(world.createObject("Groups", &canvas)),
          group(world.createObject("Group", &container)),
          controller(group.addComponent<LineParentController>()) {
        // Expected distances are in world units, so a controller that moved the group in the
        // canvas's scaled local units would miss them by this factor.
        canvas.setLocalScale(Vec3(engine::kWorldUnitsPerLayoutUnit));
        group.setLocalPosition({100.0f, 50.0f, 0.0f});
    }

    // World displacement after `seconds` of frames of `frame` seconds each.
    Vec3 travel(double seconds, double frame) {
        const Vec3 start = group.position();
        // Adding 0.5 rounds to the nearest whole frame. A quotient such as 59.999 would otherwise
        // be cut to 59 and lose a frame of travel.
        const int count = static_cast<int>(seconds / frame + 0.5);
        for (int i = 0; i < count; ++i) world.step(frame);
        return group.position() - start;
    }

    // Members are built in this order and destroyed in reverse: the world holds a pointer to the
    // registry, and the references below come from the world. Reordering them would use objects
    // not yet built.
    engine::TypeRegistry registry;
    engine::World world;
    SceneObject& canvas;
    GameController& match;
    SceneObject& container;
    SceneObject& group;
    LineParentController& controller;
};

struct MoveCase {
    const char* name;
    bool moving;
    bool gameOver;
    float speed;
    Vec3 direction;
    float turnDegrees;  // the group's own rotation about z
    Vec3 expected;      // world units after one second
};

// Names the case in test listings instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class GroupMovement : public LineParentControllerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(GroupMovement, TravelsSpeedTimesTimeAlongItsOwnAxes) {
    const MoveCase& c = GetParam();
    controller.IsMoving = c.moving;
    controller.speed = c.speed;
    controller.direction = c.direction;
    match.IsGameover = c.gameOver;
    // At 90 degrees the group's own up axis points along world -x, so direction {0, 1, 0} at speed
    // 1.5 ends at {-1.5, 0, 0}.
    group.setLocalEulerAngles({0.0f, 0.0f, c.turnDegrees});

    const Vec3 moved = travel(1.0, 1.0 / 60);
    EXPECT_NEAR(moved.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(moved.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(moved.z, c.expected.z, 1e-4f);
}

// Names become part of the test names, so keep them unique and free of spaces. The last two cases
// leave IsMoving true, so zero speed or the match's end alone must hold the group still.
INSTANTIATE_TEST_SUITE_P(Cases, GroupMovement,
                         ::testing::Values(MoveCase{"SumsEqual", false, false, 1.5f, {0, 1, 0}, 0.0f, {0, 0, 0}},
                                           MoveCase{"Side1Stronger", true, false, 1.5f, {0, 1, 0}, 0.0f, {0, 1.5f, 0}},
                                           MoveCase{
                                               "Side2Stronger", true, false, 1.5f, {0, -1, 0}, 0.0f, {0, -1.5f, 0}},
                                           MoveCase{"Turned", true, false, 1.5f, {0, 1, 0}, 90.0f, {-1.5f, 0, 0}},
                                           MoveCase{"ZeroSpeed", true, false, 0.0f, {0, 1, 0}, 0.0f, {0, 0, 0}},
                                           MoveCase{"GameOver", true, true, 1.5f, {0, 1, 0}, 0.0f, {0, 0, 0}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(LineParentControllerTest, DistanceDoesNotDependOnTheFrameRate) {
    controller.IsMoving = true;
    controller.speed = 0.9f;
    controller.direction = {0, 1, 0};
    const Vec3 fine = travel(1.0, 1.0 / 60);
    // Starts where the first run ended, which is harmless because travel() measures from its own
    // start. Steps grow from 0.015 to 0.045 units, but 60 and 20 frames both add up to 0.9.
    const Vec3 coarse = travel(1.0, 1.0 / 20);
    EXPECT_NEAR(fine.y, 0.9f, 1e-4f);
    EXPECT_NEAR(coarse.y, fine.y, 1e-4f);
}

TEST_F(LineParentControllerTest, StopsInTheFrameTheMatchEnds) {
    controller.IsMoving = true;
    controller.speed = 1.0f;
    controller.direction = {0, -1, 0};
    travel(0.5, 1.0 / 60);
    match.IsGameover = true;
    // Compared exactly, without a tolerance, so even one frame of movement after the end fails.
    // IsMoving staying true shows that the flag is not what stops the group.
    EXPECT_EQ(travel(0.5, 1.0 / 60), Vec3(0.0f));
    EXPECT_TRUE(controller.IsMoving);
}

}  // namespace
