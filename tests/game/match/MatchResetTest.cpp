/*
 * These tests dirty a match, reset it through the two score resets and check what is cleared, what
 * is kept and what a following match builds. Many checks run with no step after the reset, because
 * a replay may rebuild the queue in the same frame, while destroyed objects are still waiting to
 * go. Others step the world afterwards to catch late effects, such as trigger callbacks from
 * removed sheep or a computer cycle that was not stopped. Heads are given a picture that belongs
 * to no kind where a test must tell old ones from new ones.
 */
#include <set>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/physics/Contact.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/lanes/LineController.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/match/GameController.h"
#include "game/sheep/SheepController.h"
#include "game/support/MatchFixture.h"
#include "game/ui/UIController.h"

namespace game_test {
namespace {

using engine::ObjectRef;
using engine::SceneObject;

// Marks the spawn points it overlaps as a sheep does: set while inside, on
// every physics step, cleared when it leaves.
class Occupier final : public engine::Behaviour {
public:
    void onTriggerBegin(const engine::TriggerContact& t) override { mark(t, true); }
    void onTriggerContinue(const engine::TriggerContact& t) override { mark(t, true); }
    void onTriggerEnd(const engine::TriggerContact& t) override { mark(t, false); }

private:
    // Overlaps with anything that is not a spawn point are ignored, and so is an object that is
    // already gone when the callback arrives.
    static void mark(const engine::TriggerContact& t, bool inside) {
        SceneObject* other = t.otherObject.get();
        if (auto* point = other != nullptr ? other->getComponent<SpawnobjectController>() : nullptr) {
            point->IsTouching = inside;
        }
    }
};

class MatchResetTest : public MatchTest {
protected:
    GameController& g = f.game();
    UIController& ui = f.ui();

    // What the home and replay buttons do.
    void resetBothScores() {
        // These calls do more than restore the scores: most tests here call nothing else and still
        // expect the field and side 1's queue to be cleared.
        g.ResetScore(g.Player2scorevalue, g.Player2ScoreValueText, g.Player2AnimScoreText);
        g.ResetScore(g.Player1scorevalue, g.Player1ScoreValueText, g.Player1AnimScoreText);
    }

    // Queue heads in a slot (and in its container), those still being
    // destroyed included: a rebuild in the same frame must not see two.
    int headsIn(Side side, int slotIndex) {
        SceneObject& s = f.slot(side, slotIndex);
        // The front slot keeps its head inside a container, so that is where the heads of slot 2
        // are counted.
        SceneObject* holder = slotIndex == 2 ? s.find("SheepPrefabClone3") : &s;
        int count = 0;
        // A match at position 0 means the name starts with "LoadImage"; the comparison adds 1 or 0
        // to the count.
        for (const SceneObject* child : holder->children()) count += child->name().rfind("LoadImage", 0) == 0;
        return count;
    }

    static engine::Text& text(const ObjectRef& o) { return *o->getComponent<engine::Text>(); }
    static engine::Image& image(const ObjectRef& o) { return *o->getComponent<engine::Image>(); }
};

TEST_F(MatchResetTest, ResetAfterAMatchClearsTheFieldAndRestoresBothScoresOnEveryPass) {
    f.startMatch(SelectStage::computer);
    f.stepSeconds(0.5);
    g.ClickedLineObjectRef = f.lane(Side::Player1, 0).ref();
    f.addWaitingSheep(Side::Player1, 0, 1);
    g.p2_ClickedLineObjectRef = f.lane(Side::Player2, 1).ref();
    f.addWaitingSheep(Side::Player2, 1, 0);
    SceneObject& group = f.world.instantiate(*g.lineParentprefab.get(), {});
    group.setParent(g.generateLineParent.get());
    // Moved out of its lane into the generated group, while the lane's own list still refers to
    // it. The reset has to clear both places.
    f.addWaitingSheep(Side::Player1, 1, 2).setParent(group.child(0));
    SceneObject& highlight = f.world.instantiate(*g.FullLineHighLighterPrefabRef.get(), {});
    // The highlight becomes an extra child of the lane image, behind the two that belong there,
    // and has to be gone after the reset.
    highlight.setParent(g.LineImageRef[1].get());
    f.world.createObject("Emoji", ui.emojiSpawnPoint.get());
    g.noSpaceText[0]->setActive(true);
    ui.player1WinningCount->parent()->setActive(true);
    ui.player2LossingCount->parent()->setActive(true);
    for (Side side : {Side::Player1, Side::Player2}) {
        // All flags of all lanes are set, whatever the match left in them, so a lane skipped by
        // the reset is noticed.
        for (int i = 0; i < kLanesPerSide; ++i) {
            f.spawnPoint(side, i).IsTouching = true;
            f.spawnPoint(side, i).IsColidedParentNotSame = true;
            f.line(side, i).isgenerate = true;
        }
    }
    // Both scores are moved off their full values, one of them down to zero, so the restored 100
    // and 1.0 cannot be leftovers.
    text(g.Player2ScoreValueText).text = "0";
    image(g.Player2scorevalue).fillAmount = 0.0f;
    text(g.Player1ScoreValueText).text = "37";
    image(g.Player1scorevalue).fillAmount = 0.37f;
    // Leaves a drop label in the middle of its flash; the reset must both empty its text and hide
    // it.
    g.AnimationScoreText(g.Player1AnimScoreText, 4);
    g.Isplayer1PreLoadingisComplete = false;
    g.Isplayer2PreLoadingisComplete = false;
    g.IsGameover = true;
    f.readyMarker(Side::Player1).setActive(false);
    image(f.refillImage(Side::Player1).ref()).fillAmount = 0.4f;

    // The home button of a paused match clears once more before both scores.
    g.ResetGameplay();
    resetBothScores();

    for (Side side : {Side::Player1, Side::Player2}) {
        for (int i = 0; i < kLanesPerSide; ++i) {
            SCOPED_TRACE(std::string(side == Side::Player1 ? "side 1 lane " : "side 2 lane ") + std::to_string(i));
            // One child is left, the spawn point. No step has run yet, so removed sheep must leave
            // the lane immediately and not at the end of the frame.
            EXPECT_EQ(f.lane(side, i).childCount(), 1u);
            EXPECT_FALSE(f.spawnPoint(side, i).IsTouching);
            EXPECT_FALSE(f.spawnPoint(side, i).IsColidedParentNotSame);
            EXPECT_FALSE(f.line(side, i).isgenerate);
            EXPECT_TRUE(f.line(side, i).spawnObj.empty());
        }
    }
    EXPECT_EQ(g.generateLineParent->childCount(), 0u);
    for (const ObjectRef& laneImage : g.LineImageRef) {
        // Two children remain and the second is still "Player2", so the highlight was removed
        // without taking a permanent child with it.
        ASSERT_EQ(laneImage->childCount(), 2u);
        EXPECT_EQ(laneImage->child(1)->name(), "Player2");
    }
    for (int i = 0; i < kSlotsPerSide; ++i) EXPECT_EQ(headsIn(Side::Player1, i), 0) << "slot " << i;
    EXPECT_EQ(f.computerHolder().childCount(), 0u);
    EXPECT_EQ(ui.emojiSpawnPoint->childCount(), 0u);
    EXPECT_FALSE(g.noSpaceText[0]->activeSelf());
    for (const ObjectRef* label :
         {&ui.player1WinningCount, &ui.player1LossingCount, &ui.player2WinningCount, &ui.player2LossingCount}) {
        EXPECT_FALSE((*label)->parent()->activeSelf());
    }
    EXPECT_TRUE(g.Isplayer1PreLoadingisComplete);
    EXPECT_TRUE(g.Isplayer2PreLoadingisComplete);
    EXPECT_FALSE(g.ClickedLineObjectRef);
    EXPECT_FALSE(g.p2_ClickedLineObjectRef);
    EXPECT_FALSE(g.IsGameover);
    // A full bar is a fill of 1.0 and goes with a counter text of "100".
    for (const ObjectRef* bar : {&g.Player1scorevalue, &g.Player2scorevalue}) EXPECT_EQ(image(*bar).fillAmount, 1.0f);
    for (const ObjectRef* counter : {&g.Player1ScoreValueText, &g.Player2ScoreValueText}) {
        EXPECT_EQ(text(*counter).text, "100");
    }
    for (const ObjectRef* drop : {&g.Player1AnimScoreText, &g.Player2AnimScoreText}) {
        EXPECT_EQ(text(*drop).text, "");
        EXPECT_FALSE((*drop)->activeSelf());
    }
    EXPECT_EQ(image(f.refillImage(Side::Player1).ref()).fillAmount, 1.0f);
    EXPECT_TRUE(f.readyMarker(Side::Player1).activeSelf());

    // The computer's cycle was stopped with the controller's routines.
    f.stepSeconds(10.0);
    // Ten seconds leave room for the computer to act again; a routine that survived the reset
    // would have put a sheep or a head here.
    EXPECT_TRUE(f.sheepIn(Side::Player2).empty());
    EXPECT_EQ(f.computerHolder().childCount(), 0u);
}

TEST_F(MatchResetTest, AResetKeepsAPlayer2LastLaneImageAndAComputerHolderWithTwoHeads) {
    SceneObject& holder = f.computerHolder();
    // Two children make the difference: after a played match the same reset empties this holder,
    // but here both objects must still be there a step later.
    f.world.createObject("Old", &holder);
    f.world.createObject("New", &holder);
    resetBothScores();
    f.step();
    EXPECT_EQ(holder.childCount(), 2u);
    // No highlight was added in this test, so the last child of each image is a permanent one and
    // must not be removed.
    for (const ObjectRef& laneImage : g.LineImageRef) EXPECT_EQ(laneImage->childCount(), 2u);
}

TEST_F(MatchResetTest, SheepRemovedByTheResetNoLongerMarkTheSpawnPointTheyStoodOn) {
    f.startMatch(SelectStage::computer);
    const std::vector<SceneObject*> placed = f.sheepIn(Side::Player2);
    // The computer places its first sheep as the match starts, without any step; the rest of the
    // test needs exactly that one.
    ASSERT_EQ(placed.size(), 1u);
    placed[0]->addComponent<Occupier>();
    f.step(2);
    // Child 0 of a lane is its spawn point, so this is the point the sheep itself stands on.
    SpawnobjectController& own = *placed[0]->parent()->child(0)->getComponent<SpawnobjectController>();
    // Without a flag that is really set by physics, the check after the reset would prove nothing.
    ASSERT_TRUE(own.IsTouching);

    // Between frames, as from a button: the physics steps of the next frame
    // come after it.
    resetBothScores();
    // Several steps are run because a last trigger callback from the removed sheep could set the
    // flag again after the reset had cleared it.
    f.step(3);
    for (Side side : {Side::Player1, Side::Player2}) {
        for (int i = 0; i < kLanesPerSide; ++i) EXPECT_FALSE(f.spawnPoint(side, i).IsTouching);
    }
}

TEST_F(MatchResetTest, ReplayRebuildsTheQueueAndTheComputerHeadInTheSameFrameAsTheReset) {
    f.startMatch(SelectStage::computer);
    f.stepSeconds(1.0);
    // Pictures no kind has: a rebuild that still found these heads would take no kind from them.
    image(f.queueHead(Side::Player1, 2)->ref()).sprite.name = "stale";
    image(f.computerHolder().child(0)->ref()).sprite.name = "stale";

    resetBothScores();
    g.P1_LoadAllplayer();

    // Heads awaiting destruction are counted too, so a count of 1 means the old head had left the
    // slot before the new one was made.
    for (int i = 0; i < kSlotsPerSide; ++i) EXPECT_EQ(headsIn(Side::Player1, i), 1) << "slot " << i;
    // A stranger's picture gives -1, so an index of 0 or more shows that the new front head was
    // read and not the stale one.
    ASSERT_GE(g.nextLoaddedIndex, 0);
    EXPECT_EQ(g.nextLoaddedIndex, f.kindOf(Side::Player1, *f.queueHead(Side::Player1, 2)));
    const std::vector<SceneObject*> placed = f.sheepIn(Side::Player2);
    ASSERT_EQ(placed.size(), 1u) << "the first computer sheep found the new head";
    // The computer's sheep takes its kind from the head in its holder; a negative kind would mean
    // it had read the stale picture.
    EXPECT_GE(placed[0]->getComponent<SheepController>()->sheepIndex, 0);
    f.step();
    // Counted after a step, when the old head has really been destroyed and the new one must be
    // alone.
    EXPECT_EQ(f.computerHolder().childCount(), 1u);
}

TEST_F(MatchResetTest, ASecondLocalMatchReplacesSide2sLeftoverHeads) {
    f.startMatch(SelectStage::local);
    f.step();
    resetBothScores();
    f.step();
    // The reset leaves side 2's queue where it is.
    for (int i = 0; i < kSlotsPerSide; ++i) EXPECT_EQ(headsIn(Side::Player2, i), 1);
    // Marks the leftover front head, so that the kind found after the second start can be told to
    // come from a new head.
    image(f.queueHead(Side::Player2, 2)->ref()).sprite.name = "stale";

    f.startMatch(SelectStage::local);

    for (int i = 0; i < kSlotsPerSide; ++i) EXPECT_EQ(headsIn(Side::Player2, i), 1) << "slot " << i;
    ASSERT_GE(g.p2_NextLoaddedIndex, 0);
    EXPECT_EQ(g.p2_NextLoaddedIndex, f.kindOf(Side::Player2, *f.queueHead(Side::Player2, 2)));
    // The refill image must be the slot's first child again, as it is after a first build.
    EXPECT_EQ(f.slot(Side::Player2, 2).child(0), &f.refillImage(Side::Player2));
    f.step();
    // Repeated after a step: the pending destruction of the old heads must not take the new ones
    // along.
    for (int i = 0; i < kSlotsPerSide; ++i) EXPECT_EQ(headsIn(Side::Player2, i), 1) << "slot " << i;
}

TEST_F(MatchResetTest, AResetRestoresTheRefillOfBothSides) {
    f.startMatch(SelectStage::local);
    g.LoadedSheepMoving(f.addWaitingSheep(Side::Player1, 0, 0).ref(), f.lane(Side::Player1, 0).ref());
    g.p2_ClickedLineObjectRef = f.lane(Side::Player2, 0).ref();
    g.LoadedSheepMoving(f.addWaitingSheep(Side::Player2, 0, 0).ref(), f.lane(Side::Player2, 0).ref());
    f.stepSeconds(1.0);
    // Ending the match freezes both refills partway, which leaves hidden markers and partly
    // drained images for the reset to repair.
    g.GameOver();
    for (Side side : {Side::Player1, Side::Player2}) {
        // Confirms that both sides really are in the half-refilled state; otherwise the checks
        // after the reset could pass without any work done.
        ASSERT_FALSE(f.readyMarker(side).activeSelf());
        ASSERT_LT(image(f.refillImage(side).ref()).fillAmount, 1.0f);
    }

    resetBothScores();

    for (Side side : {Side::Player1, Side::Player2}) {
        SCOPED_TRACE(side == Side::Player1 ? "side 1" : "side 2");
        EXPECT_TRUE(f.readyMarker(side).activeSelf());
        EXPECT_EQ(image(f.refillImage(side).ref()).fillAmount, 1.0f);
    }
    EXPECT_TRUE(g.Isplayer1PreLoadingisComplete);
    EXPECT_TRUE(g.Isplayer2PreLoadingisComplete);
}

}  // namespace
}  // namespace game_test
