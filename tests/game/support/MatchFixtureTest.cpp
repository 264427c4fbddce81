#include "game/support/MatchFixture.h"

#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/lanes/LineController.h"
#include "game/match/GameController.h"
#include "game/sheep/SheepController.h"

namespace game_test {
namespace {

using engine::SceneObject;

class MatchFixtureTest : public MatchTest {};

TEST_F(MatchFixtureTest, ATapAtALaneReachesItsOwnButtonThroughWhatLiesOnIt) {
    f.startMatch(SelectStage::local);
    GameController& g = f.game();
    for (Side side : {Side::Player1, Side::Player2}) {
        for (int i = 0; i < kLanesPerSide; ++i) {
            SceneObject& l = f.lane(side, i);
            // A sheep and a highlight right under the tap must not take it.
            f.addWaitingSheep(side, i, 0).setLocalPosition(engine::Vec3(0.0f));
            f.world.instantiate(*g.FullLineHighLighterPrefabRef.get(), {}).setParent(g.LineImageRef[i].get());
            f.step();
            EXPECT_EQ(f.world.ui().buttonAt(f.tapPoint(l)), l.getComponent<engine::Button>());
        }
    }
}

// The scene promises that a lone sheep of any kind walking the whole lane
// stays at least 1.2 s in the far spawn area, and leaves it before it reaches
// the destroy zone behind it.
TEST_F(MatchFixtureTest, ALoneSheepStaysLongEnoughInTheFarSpawnAreaBeforeTheDestroyZone) {
    GameController& g = f.game();
    for (Side side : {Side::Player1, Side::Player2}) {
        for (int kind = 0; kind < static_cast<int>(kSheepKinds.size()); ++kind) {
            SCOPED_TRACE(std::string(side == Side::Player1 ? "side 1 kind " : "side 2 kind ") + std::to_string(kind));
            SceneObject& sheep = f.addWaitingSheep(side, 0, kind);
            engine::Vec3 start = sheep.localPosition();
            start.y += side == Side::Player1 ? -60.0f : 67.0f;
            sheep.setLocalPosition(start);
            auto& box = *sheep.getComponent<engine::BoxCollider>();
            box.enabled = true;
            sheep.getComponent<engine::Body>()->type = engine::BodyType::Dynamic;
            const engine::Vec3 velocity = sheep.getComponent<SheepController>()->direction * kSheepKinds[kind].speed;
            const Side other = side == Side::Player1 ? Side::Player2 : Side::Player1;
            const auto& farArea = *f.lane(other, 0).child(0)->getComponent<engine::BoxCollider>();
            const auto& zone =
                *(side == Side::Player1 ? g.player2Destroy : g.player1Destroy)->getComponent<engine::BoxCollider>();

            // The sheep's own behaviour removes it once it leaves the far
            // spawn area, so it is held weakly and the walk ends when it is gone.
            const engine::ObjectRef sheepRef = sheep.ref();
            const engine::ComponentRef<engine::BoxCollider> boxRef(&box);
            double inArea = 0.0;
            bool reachedZone = false;
            for (int frame = 0; frame < 60 * 15 && sheepRef && !reachedZone; ++frame) {
                sheepRef->translateSelf(velocity * static_cast<float>(kFrame));
                f.step();
                if (!boxRef) break;
                if (f.world.physics().touching(*boxRef, farArea)) inArea += kFrame;
                reachedZone = f.world.physics().touching(*boxRef, zone);
            }
            EXPECT_FALSE(reachedZone) << "reached the destroy zone before leaving the spawn area";
            EXPECT_FALSE(sheepRef) << "still on the field: it never left the far spawn area";
            EXPECT_GE(inArea, 1.2 + 0.1);
            f.world.destroy(sheepRef);
            f.line(side, 0).spawnObj.clear();
        }
    }
}

}  // namespace
}  // namespace game_test
