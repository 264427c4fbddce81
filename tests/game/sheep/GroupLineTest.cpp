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

// On the game's own scene: side 1 sends four sheep into one lane against a
// side-2 ram, so they gather in a group; drawn, no two overlap along the
// lane, and the group's sheep themselves stand where they joined.
TEST(GroupLineOnTheSceneTest, AGroupsSheepAreDrawnInALine) {
    sdl_test::GameSceneDriver game;
    game.step();
    ASSERT_TRUE(game.click("LocalBtnClick"));
    game.step();
    constexpr int kLane = 2;
    ASSERT_TRUE(game.addWalkingSheep(2, kLane, 3, 200.0f));
    for (float along : {-60.0f, -200.0f, -340.0f, -480.0f}) ASSERT_TRUE(game.addWalkingSheep(1, kLane, 0, along));
    SceneObject* side1 = nullptr;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        game.step();
        SceneObject* groups = game.world.service<GameController>()->generateLineParent.get();
        if (groups->childCount() == 0) continue;
        side1 = groups->child(0)->child(0);
        if (side1->childCount() >= 3) break;
    }
    ASSERT_TRUE(side1 != nullptr && side1->childCount() >= 2) << "no group of side 1's sheep formed";
    game.step();
    struct Drawn {
        float centre;
        float half;
    };
    std::vector<Drawn> drawn;
    for (const SceneObject* sheep : side1->children()) {
        const float half = sheep->getComponent<engine::RectTransform>()->size.y * sheep->localScale().y * 0.5f;
        const float offset = sheep->getComponent<SheepController>()->drawnOffset();
        drawn.push_back({sheep->localPosition().y + offset, half});
    }
    std::sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.centre > b.centre; });
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        EXPECT_LE(drawn[i].centre + drawn[i].half, drawn[i - 1].centre - drawn[i - 1].half + 0.01f) << "sheep " << i;
    }
}

}  // namespace
