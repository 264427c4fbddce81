/*
 * These tests cover the three-slot queue of heads that announces which kind of sheep each side
 * launches next. Building fills the slots, the front head's picture is looked up to get the next
 * kind, and a waiting sheep of another kind is replaced to match it. After a launch the queue
 * slides and the refill image drains; when it is done the side is ready and a sheep already
 * waiting in the selected lane is launched. Both sides follow the same path with separate fields
 * and functions, so several tests run once for each.
 */
#include <algorithm>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "game/lanes/LineController.h"
#include "game/match/GameController.h"
#include "game/sheep/SheepController.h"
#include "game/support/MatchFixture.h"

namespace game_test {
namespace {

using engine::SceneObject;

class SheepQueueTest : public MatchTest {
protected:
    GameController& g = f.game();

    // Counts direct children and leaves out those marked for destruction. A head inside the front
    // slot's container is not seen, which is why slot 2 is expected to give 0.
    static int headsIn(const SceneObject& parent) {
        int count = 0;
        for (const SceneObject* child : parent.children()) {
            if (child->name().rfind("LoadImage", 0) == 0 && !child->destroyPending()) ++count;
        }
        return count;
    }

    // Returned by reference, so it names the controller's own field for the side and not a copy
    // taken earlier.
    int& nextKind(Side side) { return side == Side::Player1 ? g.nextLoaddedIndex : g.p2_NextLoaddedIndex; }
};

TEST_F(SheepQueueTest, BuildingGivesEverySlotOneHeadAndTheNextKindFollowsTheFront) {
    f.startMatch(SelectStage::local);
    for (Side side : {Side::Player1, Side::Player2}) {
        SCOPED_TRACE(side == Side::Player1 ? "side 1" : "side 2");
        for (int i = 0; i < kSlotsPerSide; ++i) {
            SceneObject* head = f.queueHead(side, i);
            ASSERT_NE(head, nullptr) << "slot " << i;
            EXPECT_GE(f.kindOf(side, *head), 0);
            EXPECT_EQ(head->localScale(), engine::Vec3(1.0f));
            EXPECT_NEAR(glm::distance(head->position(), f.slot(side, i).position()), 0.0f, 1e-5f);
            // Side 2's heads are turned upside down, with the two small tilts.
            const engine::Quat expected = engine::quatFromEulerDegrees(
                side == Side::Player1 ? engine::Vec3(0.0f) : engine::Vec3(1.0f, 1.0f, 180.0f));
            // A quaternion and its negative describe the same rotation, so the absolute value of
            // the dot product is compared with 1.
            EXPECT_NEAR(std::abs(glm::dot(head->localRotation(), expected)), 1.0f, 1e-5f);
        }
        EXPECT_EQ(f.slot(side, 0).child(0), f.queueHead(side, 0));
        EXPECT_EQ(f.slot(side, 1).child(0), f.queueHead(side, 1));
        // The front head left the slot for its container; the refill image is first again.
        EXPECT_EQ(f.slot(side, 2).child(0), &f.refillImage(side));
        EXPECT_EQ(headsIn(f.slot(side, 2)), 0);
        EXPECT_EQ(nextKind(side), f.kindOf(side, *f.queueHead(side, 2)));
    }
}

TEST_F(SheepQueueTest, KindLookupTakesTheLowestIndexOfAPictureAndMinusOneForAStranger) {
    f.startMatch(SelectStage::local);
    auto& front = *f.queueHead(Side::Player1, 2)->getComponent<engine::Image>();
    // Kinds 1 and 2 now share one picture, so looking it up matches both and must answer with the
    // lower index, 1.
    g.p1_SheepHead[2] = g.p1_SheepHead[1];
    const struct {
        std::string picture;
        int kind;
    } cases[] = {{g.p1_SheepHead[1].name, 1}, {g.p1_SheepHead[0].name, 0}, {"stranger", -1}};
    for (const auto& c : cases) {
        // The lookup goes by the picture's name, so changing the name is enough to present another
        // kind.
        front.sprite.name = c.picture;
        g.FindSheepHeadIndex();
        EXPECT_EQ(g.nextLoaddedIndex, c.kind) << c.picture;
    }
}

TEST_F(SheepQueueTest, AWaitingSheepOfAnotherKindIsReplacedAndOneOfTheSameKindStays) {
    f.startMatch(SelectStage::local);
    for (Side side : {Side::Player1, Side::Player2}) {
        SCOPED_TRACE(side == Side::Player1 ? "side 1" : "side 2");
        const int kind = nextKind(side);
        (side == Side::Player1 ? g.ClickedLineObjectRef : g.p2_ClickedLineObjectRef) = f.lane(side, 1).ref();
        auto findKind = [&] { side == Side::Player1 ? g.FindSheepHeadIndex() : g.P2_FindSheepHeadIndex(); };

        const engine::ObjectRef same = f.addWaitingSheep(side, 1, kind).ref();
        // Looking up the front kind also checks the sheep waiting in the selected lane; this one
        // matches and must stay untouched in the lane's list.
        findKind();
        EXPECT_FALSE(same->destroyPending());
        ASSERT_EQ(f.line(side, 1).spawnObj.size(), 1u);
        EXPECT_EQ(f.line(side, 1).spawnObj[0], same);

        // The list is emptied by hand before the sheep is destroyed, so the second half starts
        // with a lane that holds no stale reference.
        f.line(side, 1).spawnObj.clear();
        f.world.destroy(same);
        // Gives a different kind whatever the front shows: 0 becomes 1, and 2 wraps round to 0.
        const engine::ObjectRef other = f.addWaitingSheep(side, 1, (kind + 1) % 3).ref();
        findKind();
        // The wrong sheep is marked in the call itself and is really gone after the step further
        // down.
        EXPECT_TRUE(other->destroyPending());
        // Whatever the lane's generator made in its place is of the front kind.
        for (const engine::ObjectRef& waiting : f.line(side, 1).spawnObj) {
            ASSERT_TRUE(waiting);
            EXPECT_NE(waiting, other);
            EXPECT_EQ(waiting->getComponent<SheepController>()->sheepIndex, kind);
        }
        f.step();
        EXPECT_FALSE(other);
    }
}

TEST_F(SheepQueueTest, ASheepWaitingWithTheLaunchedKindDuringTheSlideIsReplacedAfterIt) {
    f.startMatch(SelectStage::local);
    const int launchedKind = g.nextLoaddedIndex;
    const int nextKindShown = (launchedKind + 1) % 3;
    // The middle head is forced to a kind other than the launched one; if the two happened to be
    // equal, no replacement would be due.
    f.queueHead(Side::Player1, 1)->getComponent<engine::Image>()->sprite = g.p1_SheepHead[nextKindShown];
    g.LoadedSheepMoving(f.addWaitingSheep(Side::Player1, 0, launchedKind).ref(), f.lane(Side::Player1, 0).ref());

    // A tap in the slide window: the ready head still shows the launched kind.
    f.stepSeconds(0.1);
    g.ClickedLineObjectRef = f.lane(Side::Player1, 1).ref();
    const engine::ObjectRef early = f.addWaitingSheep(Side::Player1, 1, launchedKind).ref();
    // The slide has now had 0.4 seconds. The front shows the new kind, so the early sheep no
    // longer fits and has been removed.
    f.stepSeconds(0.3);
    EXPECT_EQ(g.nextLoaddedIndex, nextKindShown);
    EXPECT_FALSE(early);
}

TEST_F(SheepQueueTest, RefillDrainsTheFrontSlotThenTheSideIsReadyAndLaunchesTheSheepWaitingInItsLane) {
    f.startMatch(SelectStage::local);
    auto& refill = *f.refillImage(Side::Player1).getComponent<engine::Image>();
    g.SheepSliderLoadingAnimation(f.refillImage(Side::Player1).ref());
    f.stepSeconds(1.5);
    EXPECT_FALSE(g.Isplayer1PreLoadingisComplete);
    EXPECT_TRUE(g.IsAnimStart);
    // One third drained after 1.5 seconds puts the whole refill at 4.5 seconds.
    EXPECT_NEAR(refill.fillAmount, 2.0f / 3.0f, 0.02f);

    // A tap during the refill only selects the lane and makes the waiting sheep.
    g.ClickedLineObjectRef = f.lane(Side::Player1, 1).ref();
    SceneObject& waiting = f.addWaitingSheep(Side::Player1, 1, g.nextLoaddedIndex);
    // Hidden by hand, because the refill was started directly and not by a launch, which would
    // have hidden it.
    f.readyMarker(Side::Player1).setActive(false);
    // At 4.4 seconds the refill is not finished and the sheep must still wait; the next step to
    // 4.6 passes the end and launches it.
    f.stepSeconds(2.9);
    EXPECT_FALSE(waiting.getComponent<SheepController>()->isMove);

    f.stepSeconds(0.2);
    EXPECT_TRUE(waiting.getComponent<SheepController>()->isMove);
    EXPECT_TRUE(f.line(Side::Player1, 1).spawnObj.empty());
    // That launch hid the marker again and started the next slide and refill.
    EXPECT_FALSE(f.readyMarker(Side::Player1).activeSelf());
    f.step();
    // The automatic launch makes the side busy again, so the flag must not stay set from the
    // refill that has just ended.
    EXPECT_FALSE(g.Isplayer1PreLoadingisComplete);
}

TEST_F(SheepQueueTest, RefillWithNothingWaitingEndsReadyAndFull) {
    f.startMatch(SelectStage::local);
    for (Side side : {Side::Player1, Side::Player2}) {
        SCOPED_TRACE(side == Side::Player1 ? "side 1" : "side 2");
        f.readyMarker(side).setActive(false);
        if (side == Side::Player1) {
            g.SheepSliderLoadingAnimation(f.refillImage(side).ref());
        } else {
            g.P2_SheepSliderLoadingAnimation(f.refillImage(side).ref());
            f.step();
            // Switched on again in the middle of the refill: one step must hide it, so the marker
            // is hidden repeatedly and not just at the start.
            f.readyMarker(side).setActive(true);
            f.step();
            EXPECT_FALSE(f.readyMarker(side).activeSelf()) << "side 2's steps hide its marker";
        }
        f.stepSeconds(4.6);
        EXPECT_TRUE(side == Side::Player1 ? g.Isplayer1PreLoadingisComplete : g.Isplayer2PreLoadingisComplete);
        EXPECT_FALSE(side == Side::Player1 ? g.IsAnimStart : g.P2_IsAnimStart);
        EXPECT_TRUE(f.readyMarker(side).activeSelf());
        // The image that drained is set back to full at the end, ready for the next refill.
        EXPECT_EQ(f.refillImage(side).getComponent<engine::Image>()->fillAmount, 1.0f);
    }
    // Two refills have run by now, one for each side, yet the log holds this line once.
    EXPECT_EQ(std::count(f.log.lines().begin(), f.log.lines().end(), "loadmove"), 1);
}

}  // namespace
}  // namespace game_test
