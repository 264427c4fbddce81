// Whole matches through the real lanes, sheep and match code together: a tap
// launches, sheep meet and push, a goal lowers the far side's score, the last
// goal ends the match.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/lanes/LineController.h"
#include "game/lanes/LineParentController.h"
#include "game/match/GameController.h"
#include "game/sheep/SheepController.h"
#include "game/support/MatchFixture.h"
#include "game/ui/UIController.h"

namespace game_test {
namespace {

using engine::SceneObject;

// Exact-name search over the clips the fixture's audio recorded. A true result says the clip is in
// the list, not when or how often it was played.
bool played(const MatchFixture& f, const std::string& clip) {
    const auto sounds = f.audio.played();
    return std::find(sounds.begin(), sounds.end(), clip) != sounds.end();
}

// The label must carry a Text component, because the pointer is dereferenced unchecked. The score,
// win and name labels below are read this way, so the tests compare what the player sees.
std::string text(const engine::ObjectRef& label) {
    return label->getComponent<engine::Text>()->text;
}

// Empty subclass that gives the suite its own name. The fixture object f comes from MatchTest, and
// each test picks its mode with startMatch before it steps or taps.
class MatchFlowTest : public MatchTest {};

// The waits add up on one clock that starts at the tap: 0.4 s is inside the one-second lock, 0.4 +
// 0.65 = 1.05 s is just past it, and up to 4.0 s more reaches 5.05 s, beyond the 4.5 s refill.
// Changing one wait shifts the later checks.
TEST_F(MatchFlowTest, ATapLaunchesASheepThatWalksBobsAndLocksTheSidesLanes) {
    f.startMatch(SelectStage::local);
    f.step();
    f.tapLane(Side::Player1, 0);

    const auto sheep = f.sheepIn(f.lane(Side::Player1, 0));
    ASSERT_EQ(sheep.size(), 1u);
    // Keeps a reference to the object rather than the list entry, since the sheep is looked at
    // again after many frames.
    const engine::ObjectRef ref = sheep[0]->ref();
    const auto& controller = *ref->getComponent<SheepController>();
    EXPECT_TRUE(controller.isMove);
    EXPECT_TRUE(ref->getComponent<engine::BoxCollider>()->enabled);
    EXPECT_EQ(ref->getComponent<engine::Body>()->type, engine::BodyType::Dynamic);
    EXPECT_TRUE(played(f, "effect0"));
    // Both of side 1's lanes are locked for a second; side 2's are not.
    for (int i = 0; i < kLanesPerSide; ++i) {
        EXPECT_FALSE(f.lane(Side::Player1, i).getComponent<engine::Button>()->interactable);
        EXPECT_TRUE(f.lane(Side::Player2, i).getComponent<engine::Button>()->interactable);
    }

    const float startY = ref->position().y;
    f.stepSeconds(0.4);
    EXPECT_GT(ref->position().y, startY);
    EXPECT_FALSE(f.game().Isplayer1PreLoadingisComplete);
    // The leg's scale is sampled at a fixed moment of its bob, 0.4 s after the tap, so the
    // expected 0.85 holds only for that wait.
    EXPECT_NEAR(ref->find("GameObject/Leg")->localScale().y, 0.85f, 0.02f);
    f.stepSeconds(0.65);
    for (int i = 0; i < kLanesPerSide; ++i) {
        EXPECT_TRUE(f.lane(Side::Player1, i).getComponent<engine::Button>()->interactable);
    }
    // The refill ends 4.5 s after the launch and the side is ready again.
    EXPECT_TRUE(f.stepUntil([&] { return f.game().Isplayer1PreLoadingisComplete; }, 4.0));
    EXPECT_TRUE(f.readyMarker(Side::Player1).activeSelf());
}

TEST_F(MatchFlowTest, OpposingSheepMeetFormAGroupAndTheStrongerSidePushes) {
    f.startMatch(SelectStage::local);
    f.step();
    f.tapLane(Side::Player1, 1);
    f.tapLane(Side::Player2, 1);
    GameController& g = f.game();
    // The group does not exist until the two sheep touch, so the test waits for the first child
    // under generateLineParent. The assertion stops the test before child(0) is read if they have
    // not met within 8 s.
    ASSERT_TRUE(f.stepUntil([&] { return g.generateLineParent->childCount() > 0; }, 8.0));

    SceneObject& group = *g.generateLineParent->child(0);
    EXPECT_EQ(group.name(), f.lane(Side::Player1, 1).name());
    // Group children 0 and 1 hold the sheep of side 1 and side 2, and child 3 holds side 1's total
    // as text. With one sheep on each side, each total must equal that sheep's own fightPoint.
    ASSERT_EQ(group.child(0)->childCount(), 1u);
    ASSERT_EQ(group.child(1)->childCount(), 1u);
    const auto& p1 = *group.child(0)->child(0)->getComponent<SheepController>();
    const auto& p2 = *group.child(1)->child(0)->getComponent<SheepController>();
    const auto& totals = *group.getComponent<LineParentController>();
    EXPECT_EQ(totals.player1score, p1.fightPoint);
    EXPECT_EQ(totals.player2score, p2.fightPoint);
    EXPECT_FALSE(p1.isMove);
    EXPECT_FALSE(p2.isMove);
    // The meeting sound depends on side 1's sheep: 40 fight points expect effect2, any other value
    // effect1.
    EXPECT_TRUE(played(f, p1.fightPoint == 40 ? "effect2" : "effect1"));
    EXPECT_EQ(group.child(3)->child(0)->getComponent<engine::Text>()->text, std::to_string(p1.fightPoint));

    const float before = group.position().y;
    f.stepSeconds(1.0);
    const float moved = group.position().y - before;
    // The test does not choose the kinds of sheep, so all three outcomes are covered. Side 1
    // pushes towards larger y and side 2 towards smaller; equal points must leave the group
    // exactly where it was.
    if (p1.fightPoint > p2.fightPoint) {
        EXPECT_GT(moved, 0.0f);
    } else if (p1.fightPoint < p2.fightPoint) {
        EXPECT_LT(moved, 0.0f);
    } else {
        EXPECT_FLOAT_EQ(moved, 0.0f);
    }
}

TEST_F(MatchFlowTest, AGoalLowersTheFarSideAndTheLastGoalEndsTheMatch) {
    f.startMatch(SelectStage::local);
    f.step();
    GameController& g = f.game();
    // The score lives in the label's text, so writing "1" there makes any goal the last one. A
    // sheep worth 4 would take 1 to -3, yet the label is expected to stop at "0" while the
    // animated text still shows the full "-4".
    g.Player2ScoreValueText->getComponent<engine::Text>()->text = "1";
    f.tapLane(Side::Player1, 0);
    // Read right after the tap, while the sheep is certain to be in its lane; by the time the
    // score changes it may be gone.
    const int points = f.sheepIn(f.lane(Side::Player1, 0))[0]->getComponent<SheepController>()->scorePoint;

    ASSERT_TRUE(f.stepUntil([&] { return text(g.Player2ScoreValueText) == "0"; }, 15.0));
    EXPECT_TRUE(played(f, "effect3"));
    EXPECT_EQ(text(g.Player2AnimScoreText), "-" + std::to_string(points));
    EXPECT_FALSE(g.IsGameover);  // the win check follows the bar's 1 s tween

    // Waits 1.5 s at most, which leaves half a second of slack over the bar's tween.
    ASSERT_TRUE(f.stepUntil([&] { return g.IsGameover; }, 1.5));
    EXPECT_TRUE(f.log.contains("GAMEOVER"));
    EXPECT_TRUE(played(f, "effect5"));
    EXPECT_FLOAT_EQ(g.Player2scorevalue->getComponent<engine::Image>()->fillAmount, 0.0f);
    UIController& ui = f.ui();
    EXPECT_TRUE(ui.winPanal->activeSelf());
    EXPECT_EQ(text(ui.winPanal->find("Player2/PlayerName")), "Player2");
    EXPECT_EQ(text(ui.player1LossAndWinText), "Win");
    EXPECT_EQ(text(ui.player2LossAndWinText), "Loss");
    // A local match counts nothing.
    EXPECT_EQ(text(ui.player1WinningCount), "0");
    EXPECT_FALSE(ui.player1WinningCount->parent()->activeSelf());
    EXPECT_EQ(f.world.tweens().runningCount(), 0u);

    // Nothing walks or launches any more.
    f.tapLane(Side::Player1, 1);
    f.stepSeconds(1.0);
    EXPECT_TRUE(f.sheepIn(f.lane(Side::Player1, 1)).empty());
}

// The first step alone brings the first sheep. After 4.4 s more there is still one, and at 4.6 s
// there are two, so the pair of waits brackets the 4.5 s interval from both sides.
TEST_F(MatchFlowTest, TheComputerPlaysAtOnceAndThenEveryFourAndAHalfSeconds) {
    f.startMatch(SelectStage::computer);
    f.step();
    EXPECT_EQ(f.sheepIn(Side::Player2).size(), 1u);
    f.stepSeconds(4.4);
    EXPECT_EQ(f.sheepIn(Side::Player2).size(), 1u);
    f.stepSeconds(0.2);
    EXPECT_EQ(f.sheepIn(Side::Player2).size(), 2u);
    for (SceneObject* sheep : f.sheepIn(Side::Player2)) {
        EXPECT_TRUE(sheep->getComponent<SheepController>()->isMove);
    }
}

TEST_F(MatchFlowTest, PauseFreezesTheWholeMatchAndResumeGoesOn) {
    f.startMatch(SelectStage::computer);
    f.step();
    f.tapLane(Side::Player1, 0);
    f.stepSeconds(0.5);
    // Collects the y of every sheep, side 1's refill level and side 2's sheep count. The values
    // are compared exactly, with no tolerance, because at time scale 0 nothing may drift even
    // slightly.
    auto snapshot = [&] {
        std::vector<float> values;
        for (Side side : {Side::Player1, Side::Player2}) {
            for (SceneObject* sheep : f.sheepIn(side)) values.push_back(sheep->position().y);
        }
        values.push_back(f.refillImage(Side::Player1).getComponent<engine::Image>()->fillAmount);
        values.push_back(static_cast<float>(f.sheepIn(Side::Player2).size()));
        return values;
    };
    const auto frozen = snapshot();
    f.world.setTimeScale(0.0);
    f.stepSeconds(0.0);
    // 600 steps are run while paused, so a timer that ignored the time scale would have many
    // chances to move something or launch a sheep.
    for (int i = 0; i < 600; ++i) f.step();
    EXPECT_EQ(snapshot(), frozen);
    f.world.setTimeScale(1.0);
    f.stepSeconds(0.5);
    EXPECT_NE(snapshot(), frozen);
}

// A seed replays a computer match frame for frame.
std::string playSeededMatch(std::uint64_t seed) {
    MatchFixture f(seed);
    f.startMatch(SelectStage::computer);
    std::string trace;
    for (int second = 0; second < 40; ++second) {
        f.tapLane(Side::Player1, second % kLanesPerSide);
        f.stepSeconds(1.0);
        for (Side side : {Side::Player1, Side::Player2}) {
            for (SceneObject* sheep : f.sheepIn(side)) trace += std::to_string(sheep->position().y) + ",";
        }
        trace += text(f.game().Player1ScoreValueText) + "/" + text(f.game().Player2ScoreValueText) + ";";
    }
    return trace + std::to_string(f.log.lines().size());
}

TEST(MatchReplay, TheSameSeedPlaysTheSameMatch) {
    const std::string first = playSeededMatch(11);
    EXPECT_EQ(first, playSeededMatch(11));
    // Guards against a trace that ignores the seed, which would make the equality above pass for
    // nothing.
    EXPECT_NE(first, playSeededMatch(12));
}

}  // namespace
}  // namespace game_test
