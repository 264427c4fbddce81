// Grouped sheep are drawn in a line along their lane behind the foremost
// one, while the sheep themselves (their places and bodies, all the rules
// read) stay where they are.
#include "game/sheep/GroupLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/match/GameController.h"
#include "game/sheep/SheepController.h"
#include "sdl/support/GameSceneDriver.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

const engine::TypeRegistry* gameRegistry(engine::TypeRegistry& registry) {
    registerGameTypes(registry);
    return &registry;
}

// A side container of sheep 100 long, each with one drawn part at its centre.
class GroupLineTest : public ::testing::Test {
protected:
    GroupLineTest()
        : world(engine::WorldOptions{.registry = gameRegistry(registry)}), container(world.createObject("Sheep")) {}

    SceneObject& addSheep(float y) {
        SceneObject& sheep = world.createObject("Sheep" + std::to_string(container.childCount()), &container);
        sheep.setLocalPosition(Vec3(0.0f, y, 0.0f));
        sheep.addComponent<engine::RectTransform>().size = engine::Vec2(100.0f, 100.0f);
        sheep.addComponent<SheepController>();
        world.createObject("Part", &sheep);
        return sheep;
    }

    static float drawnAt(const SceneObject& sheep) {
        return sheep.localPosition().y + sheep.child(0)->localPosition().y;
    }

    engine::TypeRegistry registry;
    engine::World world;
    SceneObject& container;
};

TEST_F(GroupLineTest, SheepOnOneSpotAreDrawnBehindTheForemostWhereTheyStand) {
    struct Case {
        const char* name;
        float ahead;
        std::vector<float> at;
        std::vector<float> drawn;
    };
    const Case cases[] = {
        {"side 1's three on one spot", 1.0f, {0.0f, 0.0f, 0.0f}, {0.0f, -100.0f, -200.0f}},
        {"side 2's, facing down", -1.0f, {10.0f, 10.0f}, {10.0f, 110.0f}},
        {"the foremost last in the list", 1.0f, {-50.0f, 20.0f}, {-80.0f, 20.0f}},
        {"already in a line", 1.0f, {0.0f, -150.0f}, {0.0f, -150.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SceneObject* old : container.children()) world.destroy(old);
        world.step(1.0 / 60.0);
        std::vector<SceneObject*> flock;
        for (float y : c.at) flock.push_back(&addSheep(y));
        GroupLine::lineUp(container, c.ahead);
        GroupLine::lineUp(container, c.ahead);  // again: nothing moves further
        for (std::size_t i = 0; i < flock.size(); ++i) {
            EXPECT_FLOAT_EQ(drawnAt(*flock[i]), c.drawn[i]) << "sheep " << i;
            EXPECT_FLOAT_EQ(flock[i]->localPosition().y, c.at[i]) << "the sheep itself stays";
        }
    }
}

// Drawn, no two sheep of a group's side overlap along the lane.
void expectDrawnInALine(const SceneObject& container) {
    struct Drawn {
        float centre;
        float half;
    };
    std::vector<Drawn> drawn;
    for (const SceneObject* sheep : container.children()) {
        const auto* controller = sheep->getComponent<SheepController>();
        if (controller == nullptr || sheep->destroyPending()) continue;
        const float half = sheep->getComponent<engine::RectTransform>()->size.y * sheep->localScale().y * 0.5f;
        drawn.push_back({sheep->localPosition().y + controller->drawnOffset(), half});
    }
    std::sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.centre > b.centre; });
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        EXPECT_LE(drawn[i].centre + drawn[i].half, drawn[i - 1].centre - drawn[i - 1].half + 0.01f) << "sheep " << i;
    }
}

// On the game's own scene, a local match of both sides sending sheep down
// the middle lanes for a minute and a half: wherever a group holds more
// than one sheep of a side, they are drawn in a line.
TEST(GroupLineOnTheSceneTest, AGroupsSheepAreDrawnInALine) {
    sdl_test::GameSceneDriver game(11);
    game.step();
    ASSERT_TRUE(game.click("LocalBtnClick"));
    std::size_t mostInOneSide = 0;
    for (int frame = 0; frame < 60 * 90; ++frame) {
        if (frame % 30 == 0) game.tapLane(1 + frame / 30 % 2, 1 + frame / 60 % 3);
        game.step();
        if (frame % 10 != 0) continue;
        for (const SceneObject* group : game.world.service<GameController>()->generateLineParent->children()) {
            for (std::size_t side : {0u, 1u}) {
                const SceneObject* container = group->child(side);
                mostInOneSide = std::max(mostInOneSide, container->childCount());
                expectDrawnInALine(*container);
            }
        }
        if (testing::Test::HasFailure()) return;
    }
    EXPECT_GE(mostInOneSide, 2u) << "no group ever held two sheep of a side";
}

}  // namespace
