/*
 * These tests hand a waiting sheep straight to LoadedSheepMoving and look at what happens to the
 * sheep, its lane and its side's queue. An accepted sheep is set walking and its lane forgets it,
 * while the two rear queue heads begin to slide. A refused sheep leaves its lane too, but the
 * queue stays still and the object is removed a moment later. Slide, removal and lane lock take
 * game time, so the tests step the world between the call and the checks that depend on it.
 */
#include <string>

#include "engine/core/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/lanes/LineController.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/match/GameController.h"
#include "game/sheep/SheepController.h"
#include "game/support/MatchFixture.h"

namespace game_test {
namespace {

using engine::ObjectRef;
using engine::SceneObject;

class LaunchTest : public MatchTest {
protected:
    GameController& g = f.game();

    // The part is a child path such as "GameObject/Leg". Nothing is checked for null, so a part
    // missing from the prefab stops the test run instead of failing one expectation.
    static const engine::Color& colorOf(const SceneObject& sheep, const char* part) {
        return sheep.find(part)->getComponent<engine::Image>()->color;
    }

    // Looks at slots 0 and 1 because their heads are the ones that move forward; the head in slot
    // 2 belongs to the launched sheep and disappears. Both must be moving for the answer to be
    // true.
    bool slideRunning(Side side) {
        return f.world.tweens().isTweening(f.queueHead(side, 0)) && f.world.tweens().isTweening(f.queueHead(side, 1));
    }
};

TEST_F(LaunchTest, ASide1SheepIsSetWalkingBehindItsSpawnPointAndTheQueueMovesOn) {
    f.startMatch(SelectStage::local);
    SceneObject& sheep = f.addWaitingSheep(Side::Player1, 0, 1);
    // Switched off beforehand so that finding it active after the launch proves that the launch
    // switched it on.
    sheep.find("GameObject")->setActive(false);
    const float waitingY = sheep.localPosition().y;

    g.LoadedSheepMoving(sheep.ref(), f.lane(Side::Player1, 0).ref());

    // The shift is measured from the height read before the call, so a waiting height of 100 would
    // have to become 40.
    EXPECT_FLOAT_EQ(sheep.localPosition().y, waitingY - 60.0f);
    auto& controller = *sheep.getComponent<SheepController>();
    EXPECT_TRUE(controller.isMove);
    EXPECT_EQ(controller.sheepIndex, 1);
    EXPECT_TRUE(sheep.getComponent<engine::BoxCollider>()->enabled);
    EXPECT_EQ(sheep.getComponent<engine::Body>()->type, engine::BodyType::Dynamic);
    for (const char* part : {"Head", "GameObject/Leg", "GameObject/Body"}) {
        EXPECT_EQ(colorOf(sheep, part), (engine::Color{1.0f, 1.0f, 1.0f, 1.0f})) << part;
    }
    EXPECT_FALSE(sheep.find("ZText")->activeSelf());
    EXPECT_TRUE(sheep.find("GameObject")->activeSelf());
    // The lane has to let go of the sheep as it starts, or it would still count as the one waiting
    // there.
    EXPECT_TRUE(f.line(Side::Player1, 0).spawnObj.empty());
    EXPECT_FALSE(f.line(Side::Player1, 0).isgenerate);
    EXPECT_FALSE(f.readyMarker(Side::Player1).activeSelf());
    EXPECT_TRUE(slideRunning(Side::Player1));
    EXPECT_FALSE(slideRunning(Side::Player2));
    // The preloading flag is read after one step, so the test does not demand that it changes
    // inside the call itself.
    f.step();
    EXPECT_FALSE(g.Isplayer1PreLoadingisComplete);
    EXPECT_TRUE(g.Isplayer2PreLoadingisComplete);
}

TEST_F(LaunchTest, ASide2SheepInLocalModeRisesBy67AndMovesOnlySide2sQueue) {
    f.startMatch(SelectStage::local);
    // Side 2 keeps its selected lane in a field of its own, and the launch below uses that same
    // lane.
    g.p2_ClickedLineObjectRef = f.lane(Side::Player2, 1).ref();
    SceneObject& sheep = f.addWaitingSheep(Side::Player2, 1, 2);
    const float spawnY = f.lane(Side::Player2, 1).child(0)->localPosition().y;
    // A waiting side 2 sheep stands 20 below its spawn point. The launch adds 67, so it ends 47
    // above that point.
    EXPECT_FLOAT_EQ(sheep.localPosition().y, spawnY - 20.0f);

    g.LoadedSheepMoving(sheep.ref(), f.lane(Side::Player2, 1).ref());

    EXPECT_FLOAT_EQ(sheep.localPosition().y, spawnY - 20.0f + 67.0f);
    EXPECT_TRUE(sheep.getComponent<SheepController>()->isMove);
    EXPECT_TRUE(slideRunning(Side::Player2));
    EXPECT_FALSE(slideRunning(Side::Player1));
    // Side 1's marker and flag must stay as they were, because the two sides refill independently
    // in a local match.
    EXPECT_TRUE(f.readyMarker(Side::Player1).activeSelf());
    f.step();
    EXPECT_FALSE(g.Isplayer2PreLoadingisComplete);
    EXPECT_TRUE(g.Isplayer1PreLoadingisComplete);
}

// One fresh fixture per case: each case starts from a new match.
TEST(LaunchRefusalTest, ARefusedSheepGoesAFifthOfASecondLaterAndTheSideStaysReady) {
    // Exactly one of the three conditions is set in each case, which shows that any one of them is
    // enough to refuse the launch.
    struct Case {
        const char* what;
        bool touching;
        bool foreign;
        bool over;
    };
    for (const Case& c :
         {Case{"spawn point touched", true, false, false}, Case{"foreign sheep on the spawn point", false, true, false},
          Case{"match over", false, false, true}}) {
        SCOPED_TRACE(c.what);
        MatchFixture m;
        GameController& game = m.game();
        m.startMatch(SelectStage::local);
        m.spawnPoint(Side::Player1, 0).IsTouching = c.touching;
        m.spawnPoint(Side::Player1, 0).IsColidedParentNotSame = c.foreign;
        game.IsGameover = c.over;
        // The front picture is remembered because a refusal must not use up a queue head; it is
        // compared again once the sheep is gone.
        const std::string frontHead = m.queueHead(Side::Player1, 2)->getComponent<engine::Image>()->sprite.name;
        const ObjectRef sheep = m.addWaitingSheep(Side::Player1, 0, 0).ref();
        const float waitingY = sheep->localPosition().y;

        game.LoadedSheepMoving(sheep, m.lane(Side::Player1, 0).ref());

        EXPECT_EQ(m.log.lines().back(), " else ");
        // The lane forgets the refused sheep at once, although the object itself lives on for a
        // fifth of a second.
        EXPECT_TRUE(m.line(Side::Player1, 0).spawnObj.empty());
        EXPECT_FALSE(m.line(Side::Player1, 0).isgenerate);
        EXPECT_FALSE(sheep->getComponent<SheepController>()->isMove);
        EXPECT_FLOAT_EQ(sheep->localPosition().y, waitingY);
        // With no tween running, neither the queue slide nor a refill was started by the refused
        // launch.
        EXPECT_EQ(m.world.tweens().runningCount(), 0u);
        // The two waits bracket the delay of 0.2 seconds: at 0.15 the sheep exists and is not
        // marked for removal, at 0.25 the reference is empty.
        m.stepSeconds(0.15);
        ASSERT_TRUE(sheep);
        EXPECT_FALSE(sheep->destroyPending());
        m.stepSeconds(0.1);
        EXPECT_FALSE(sheep);
        EXPECT_TRUE(game.Isplayer1PreLoadingisComplete);
        EXPECT_TRUE(m.readyMarker(Side::Player1).activeSelf());
        EXPECT_EQ(m.queueHead(Side::Player1, 2)->getComponent<engine::Image>()->sprite.name, frontHead);
        EXPECT_THAT(m.errors(), ::testing::IsEmpty());
    }
}

TEST_F(LaunchTest, ARefusalIsLoggedEvenWhenTheWaitingSheepIsAlreadyGone) {
    f.startMatch(SelectStage::local);
    const ObjectRef sheep = f.addWaitingSheep(Side::Player1, 0, 0).ref();
    f.world.destroy(sheep);
    // The step lets the destruction take effect, after which the reference reads as empty. The
    // launch must cope with that and still tidy the lane.
    f.step();
    ASSERT_FALSE(sheep);
    g.IsGameover = true;
    // Cleared so that the list compared below holds nothing but what the launch itself writes.
    f.log.clear();

    g.LoadedSheepMoving(sheep, f.lane(Side::Player1, 0).ref());

    EXPECT_THAT(f.log.lines(), ::testing::ElementsAre(" else "));
    EXPECT_TRUE(f.line(Side::Player1, 0).spawnObj.empty());
    EXPECT_FALSE(f.line(Side::Player1, 0).isgenerate);
}

TEST_F(LaunchTest, TheSlideMovesEachHeadOneSlotForwardAndAddsANewBackHead) {
    f.startMatch(SelectStage::local);
    for (Side side : {Side::Player1, Side::Player2}) {
        SCOPED_TRACE(side == Side::Player1 ? "side 1" : "side 2");
        // References are kept instead of pointers because the front head is destroyed during the
        // slide and its reference has to be tested afterwards.
        const ObjectRef back = f.queueHead(side, 0)->ref();
        const ObjectRef middle = f.queueHead(side, 1)->ref();
        const ObjectRef front = f.queueHead(side, 2)->ref();
        (side == Side::Player1 ? g.ClickedLineObjectRef : g.p2_ClickedLineObjectRef) = f.lane(side, 0).ref();
        g.LoadedSheepMoving(f.addWaitingSheep(side, 0, 0).ref(), f.lane(side, 0).ref());
        f.stepSeconds(0.4);

        EXPECT_FALSE(front) << "the launched head is gone";
        // The front slot keeps its head in a container child, not directly under the slot, so that
        // container must hold one head and no leftover.
        ASSERT_EQ(f.slot(side, 2).find("SheepPrefabClone3")->childCount(), 1u);
        // The same objects must have moved up: middle to front and back to middle. New heads with
        // equal pictures would not pass.
        EXPECT_EQ(f.queueHead(side, 2), middle.get());
        EXPECT_EQ(f.queueHead(side, 1), back.get());
        ASSERT_EQ(f.slot(side, 1).childCount(), 1u);
        ASSERT_EQ(f.slot(side, 0).childCount(), 1u);
        SceneObject* fresh = f.queueHead(side, 0);
        ASSERT_NE(fresh, nullptr);
        EXPECT_GE(f.kindOf(side, *fresh), 0);
        for (int i = 0; i < kSlotsPerSide; ++i) {
            EXPECT_NEAR(glm::distance(f.queueHead(side, i)->position(), f.slot(side, i).position()), 0.0f, 1e-5f);
        }
        // The next kind to launch is read from the head now in front, which stood in the middle
        // before the slide.
        const int next = side == Side::Player1 ? g.nextLoaddedIndex : g.p2_NextLoaddedIndex;
        EXPECT_EQ(next, f.kindOf(side, *middle));
    }
}

TEST_F(LaunchTest, LaneLockHoldsTheSidesLanesForOneSecondOfGameTime) {
    // This and the next check are not opposites: with one lane locked and the other free, both
    // return false, so a half-applied lock fails either way.
    auto interactable = [&](Side side) {
        return f.lane(side, 0).getComponent<engine::Button>()->interactable &&
               f.lane(side, 1).getComponent<engine::Button>()->interactable;
    };
    auto locked = [&](Side side) {
        return !f.lane(side, 0).getComponent<engine::Button>()->interactable &&
               !f.lane(side, 1).getComponent<engine::Button>()->interactable;
    };
    // The lock runs on the lane that was tapped, not on the match controller.
    f.line(Side::Player1, 1).startRoutine(g.LineInterctableFalse(MatchState::kPlayer1Side));
    // No step lies between starting the routine and this check, so the lanes must be locked by the
    // routine's first stretch.
    EXPECT_TRUE(locked(Side::Player1));
    EXPECT_TRUE(interactable(Side::Player2));
    g.stopAllRoutines();
    f.stepSeconds(0.5);
    f.world.setTimeScale(0.0);
    // At time scale zero these 120 steps add nothing to the lock's clock, which stays at 0.5
    // seconds.
    f.step(120);
    EXPECT_TRUE(locked(Side::Player1));
    f.world.setTimeScale(1.0);
    // Game time is now 0.95 seconds, just short of the end; the next wait brings it to 1.05 and
    // must free both lanes.
    f.stepSeconds(0.45);
    EXPECT_TRUE(locked(Side::Player1));
    f.stepSeconds(0.1);
    EXPECT_TRUE(interactable(Side::Player1));
}

}  // namespace
}  // namespace game_test
