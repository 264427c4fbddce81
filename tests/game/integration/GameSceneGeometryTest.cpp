// The game's own scene keeps the promises its layout numbers make: every kind
// of sheep scores in the far spawn area, leaves it before the destroy zone
// behind it, and frees every spawn point it stood on; a group pushed back
// through its own end frees it too. The test fixture's sheep are smaller
// than the scene's, so these run on the scene itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Text.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/match/GameController.h"
#include "game/sheep/SheepController.h"
#include "sdl/support/GameSceneDriver.h"

namespace {

using sdl_test::GameSceneDriver;

constexpr int kLane = 2;
// A launched sheep starts behind its spawn point: 60 on side 1, 67 on side 2.
constexpr float kLaunchBehind[] = {60.0f, 67.0f};
constexpr double kGoalWait = 1.2;

// Added to a sheep: notes whether it ever touched a destroy zone.
class ZoneWatch : public engine::Behaviour {
public:
    bool* touchedZone = nullptr;
    void onContactBegin(const engine::Contact& contact) override {
        if (contact.otherObject && contact.otherObject->compareTag("Destroy")) *touchedZone = true;
    }
};

struct Side {
    int number;
    const std::vector<engine::ObjectRef>& lanes;
    const engine::ObjectRef& counter;
};

class GameSceneGeometryTest : public ::testing::Test {
protected:
    GameSceneGeometryTest() {
        driver.step();
        driver.click("LocalBtnClick");
        driver.step();
    }

    GameController& game() { return *driver.world.service<GameController>(); }
    Side side(int number) {
        GameController& g = game();
        return number == 1 ? Side{1, g.p1_sheepLines, g.Player1ScoreValueText}
                           : Side{2, g.p2_sheepLines, g.Player2ScoreValueText};
    }
    static engine::SceneObject& spawnPoint(const Side& s, int lane) { return *s.lanes[lane]->child(0); }
    static const engine::BoxCollider& box(const engine::SceneObject& o) {
        return *o.getComponent<engine::BoxCollider>();
    }
    static std::string counterText(const Side& s) { return s.counter->getComponent<engine::Text>()->text; }

    // The sheep last added to a lane of this side.
    static engine::ObjectRef newestSheep(const Side& s, int lane) {
        engine::SceneObject* l = s.lanes[lane].get();
        return l->child(l->childCount() - 1)->ref();
    }

    // Every spawn point of both sides reads free.
    void expectEverySpawnPointFree() {
        for (int number : {1, 2}) {
            const Side s = side(number);
            for (std::size_t i = 0; i < s.lanes.size(); ++i) {
                const auto* spawn = spawnPoint(s, static_cast<int>(i)).getComponent<SpawnobjectController>();
                EXPECT_FALSE(spawn->IsTouching) << "side " << number << " lane " << i;
                EXPECT_FALSE(spawn->IsColidedParentNotSame) << "side " << number << " lane " << i;
            }
        }
    }

    GameSceneDriver driver;
};

TEST_F(GameSceneGeometryTest, ALoneSheepOfEveryKindScoresLeavesTheFarSpawnAreaAndFreesIt) {
    for (int own : {1, 2}) {
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE("side " + std::to_string(own) + " kind " + std::to_string(kind));
            const Side mine = side(own);
            const Side theirs = side(3 - own);
            const std::string before = counterText(theirs);
            ASSERT_TRUE(driver.addWalkingSheep(own, kLane, kind, -kLaunchBehind[own - 1]));
            const engine::ObjectRef sheep = newestSheep(mine, kLane);
            const engine::ComponentRef<engine::BoxCollider> sheepBox(sheep->getComponent<engine::BoxCollider>());
            const auto& farArea = box(spawnPoint(theirs, kLane));
            bool reachedZone = false;
            sheep->addComponent<ZoneWatch>().touchedZone = &reachedZone;

            double inArea = 0.0;
            for (int frame = 0; frame < 60 * 20 && sheep; ++frame) {
                driver.step();
                if (!sheepBox) break;
                if (driver.world.physics().touching(*sheepBox, farArea)) inArea += GameSceneDriver::kFrame;
            }
            EXPECT_FALSE(sheep) << "never left the far spawn area";
            EXPECT_FALSE(reachedZone) << "reached the destroy zone before leaving the far spawn area";
            EXPECT_GE(inArea, kGoalWait + 0.1);
            const int points = kind + 1;
            EXPECT_EQ(counterText(theirs), std::to_string(std::stoi(before) - points));
            driver.step(2);
            expectEverySpawnPointFree();
        }
    }
}

// Side 2's strongest sheep meets side 1's weakest in one lane; the group
// pushes side 1's sheep back over its own spawn point (which it blocks) and
// on into the destroy zone, and side 2's sheep on into side 1's spawn area.
TEST_F(GameSceneGeometryTest, AGroupPushedBackThroughItsOwnEndFreesTheSpawnPointsItCrossed) {
    const Side one = side(1);
    ASSERT_TRUE(driver.addWalkingSheep(1, kLane, 0, -kLaunchBehind[0]));
    ASSERT_TRUE(driver.addWalkingSheep(2, kLane, 3, -kLaunchBehind[1]));
    const engine::ObjectRef weak = newestSheep(one, kLane);
    bool weakReachedZone = false;
    weak->addComponent<ZoneWatch>().touchedZone = &weakReachedZone;
    const auto* ownSpawn = spawnPoint(one, kLane).getComponent<SpawnobjectController>();

    bool blockedWhilePushedBack = false;
    bool grouped = false;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        driver.step();
        grouped = grouped || driver.groupsOnField() > 0;
        if (grouped && weak && ownSpawn->IsColidedParentNotSame) blockedWhilePushedBack = true;
        if (grouped && driver.groupsOnField() == 0) break;
        if (grouped && driver.sheepOnField() == 0) break;
    }
    EXPECT_TRUE(grouped);
    EXPECT_TRUE(blockedWhilePushedBack) << "the pushed-back sheep never stood on its own spawn point";
    EXPECT_FALSE(weak) << "the pushed-back sheep is still on the field";
    EXPECT_TRUE(weakReachedZone) << "the pushed-back sheep was not removed by its own side's destroy zone";
    EXPECT_EQ(driver.sheepOnField(), 0u);
    EXPECT_EQ(counterText(one), "96");  // side 2's 4-point sheep scored on the way
    driver.step(2);
    expectEverySpawnPointFree();
}

}  // namespace
