/*
 * Plays matches against the computer and checks when, where and with which kind it places sheep.
 * The fixture steps the world frame by frame and records each new sheep on side 2, so tests
 * compare the running count with a 4.5 second cycle. The head shown in the computer's holder
 * foretells the next sheep's kind, and is therefore read before the wait that uses it.
 */
#include <set>

#include "engine/physics/BoxCollider.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/match/GameController.h"
#include "game/sheep/SheepController.h"
#include "game/support/MatchFixture.h"

namespace game_test {
namespace {

using engine::ObjectRef;
using engine::SceneObject;

class ComputerOpponentTest : public MatchTest {
protected:
    GameController& g = f.game();
    // Every computer sheep seen so far, in the order they appeared.
    std::vector<ObjectRef> placed;
    // Ids already recorded; insert() reports true just once per id, so a sheep that stays in its
    // lane for many frames enters placed a single time.
    std::set<std::uint64_t> seen;

    void collect() {
        for (SceneObject* sheep : f.sheepIn(Side::Player2)) {
            if (seen.insert(sheep->id()).second) placed.push_back(sheep->ref());
        }
    }
    void run(double seconds) {
        const double until = f.world.gameTime() + seconds;
        // The small margin keeps rounding in the summed game time from adding an extra frame.
        // Collecting after every step also catches sheep that are gone before the run ends.
        while (f.world.gameTime() < until - 1e-9) {
            f.step();
            collect();
        }
    }
    // The head the next placement will use: the holder's newest child.
    int shownKind() {
        // Needs at least one child in the holder, since the index is the count minus one.
        SceneObject& holder = f.computerHolder();
        return f.kindOf(Side::Player2, *holder.child(holder.childCount() - 1));
    }
};

TEST_F(ComputerOpponentTest, FirstSheepComesAtOnceThenOneEveryFourAndAHalfSecondsOfTheKindShown) {
    std::vector<int> kindsShown;
    f.startMatch(SelectStage::computer);
    collect();
    ASSERT_EQ(placed.size(), 1u);
    kindsShown.push_back(shownKind());

    SceneObject& first = *placed[0];
    SceneObject* lane = first.parent();
    EXPECT_FLOAT_EQ(first.localPosition().y, lane->child(0)->localPosition().y + 67.0f);
    auto& sheep = *first.getComponent<SheepController>();
    EXPECT_TRUE(sheep.isMove);
    EXPECT_EQ(sheep.oldParentNameRef, lane);
    EXPECT_TRUE(first.getComponent<engine::BoxCollider>()->enabled);
    EXPECT_FALSE(first.find("ZText")->activeSelf());

    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE(cycle);
        // Checks fall on both sides of each placement: 4.4 and 4.55 seconds around 4.5, then 8.95
        // and 9.1 around 9.0.
        run(4.4);
        EXPECT_EQ(placed.size(), static_cast<std::size_t>(cycle));
        EXPECT_EQ(f.computerHolder().childCount(), 1u) << "one head shown through the wait";
        run(0.15);
        ASSERT_EQ(placed.size(), static_cast<std::size_t>(cycle + 1));
        // Compared before the new head is pushed, so back() is still the kind shown during the
        // wait just ended.
        EXPECT_EQ(placed.back()->getComponent<SheepController>()->sheepIndex, kindsShown.back());
        kindsShown.push_back(shownKind());
    }
}

TEST_F(ComputerOpponentTest, WithNoFreeLaneTheComputerKeepsItsHeadAndTriesAgainAfterItsWait) {
    f.spawnPoint(Side::Player2, 0).IsTouching = true;
    f.spawnPoint(Side::Player2, 1).IsTouching = true;
    f.startMatch(SelectStage::computer);
    f.step();
    collect();
    EXPECT_TRUE(placed.empty());
    ASSERT_EQ(f.computerHolder().childCount(), 1u);
    const ObjectRef head = f.computerHolder().child(0)->ref();
    const int kind = f.kindOf(Side::Player2, *head);

    // Long enough for two failed retries, near 4.5 and 9.0 seconds; the head must survive both.
    run(9.1);
    EXPECT_TRUE(placed.empty());
    EXPECT_TRUE(head);
    EXPECT_EQ(f.computerHolder().childCount(), 1u);

    // A lane that is never free is never chosen.
    f.spawnPoint(Side::Player2, 1).IsTouching = false;
    run(4.5);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->parent(), &f.lane(Side::Player2, 1));
    EXPECT_EQ(placed[0]->getComponent<SheepController>()->sheepIndex, kind);
    // The used head is checked one frame after the run, when its reference must have gone empty.
    f.step();
    EXPECT_FALSE(head);
}

TEST_F(ComputerOpponentTest, AWaitRunningAtTheEndStillPlacesOneSheepThenTheCycleEnds) {
    f.startMatch(SelectStage::computer);
    collect();
    // Set during the first wait, so the sheep due at 4.5 seconds still arrives; the next 9 seconds
    // would fit two more.
    g.IsGameover = true;
    run(4.6);
    EXPECT_EQ(placed.size(), 2u);
    run(9.0);
    EXPECT_EQ(placed.size(), 2u);
}

}  // namespace
}  // namespace game_test
