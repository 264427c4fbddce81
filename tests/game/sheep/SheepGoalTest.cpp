// Goals at the far spawn point, the score step, and spawn point occupancy.
#include <string>
#include <tuple>
#include <vector>

#include "tests/game/sheep/SheepFixture.h"

namespace sheep_test {
namespace {

class SheepGoalTest : public SheepFixture {
protected:
    SceneObject& lane1 = makeLane("Line1", 1, {0, -5, 0});
    SceneObject& lane2 = makeLane("P2Line1", 2, {0, 5, 0});

    // A sheep standing on the spawn point of the given lane.
    SceneObject& sheepOn(SceneObject& lane, int side, SceneObject* parent, int scorePoint = 4) {
        return makeSheep(
            {.side = side, .position = lane.child(0)->position(), .parent = parent, .scorePoint = scorePoint});
    }
};

class GoalSideTest : public SheepGoalTest, public ::testing::WithParamInterface<int> {};

TEST_P(GoalSideTest, ScoresOnTheOtherSidesCounterAfterTheWaitAndLeavesWithTheArea) {
    const int side = GetParam();
    const int other = 3 - side;
    SceneObject& farLane = side == 1 ? lane2 : lane1;
    SceneObject& sheep = sheepOn(farLane, side, side == 1 ? &lane1 : &lane2);
    const ObjectRef ref = sheep;

    run(0.5);
    // A wait under way is not stopped by the end of the match.
    game->IsGameover = true;
    run(0.6);
    EXPECT_EQ(counterText(other), "100");
    EXPECT_TRUE(spawnOf(farLane).IsTouching);
    EXPECT_TRUE(spawnOf(farLane).IsColidedParentNotSame);
    run(0.2);
    EXPECT_EQ(counterText(other), "96");
    EXPECT_EQ(counterText(side), "100");
    EXPECT_EQ(audio.played(), std::vector<std::string>{side == 1 ? "effect3" : "effect4"});
    run(2.0);  // once per entry
    EXPECT_EQ(counterText(other), "96");

    sheep.setPosition({30, 0, 0});
    frames(2);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(spawnOf(farLane).IsTouching);
    EXPECT_FALSE(spawnOf(farLane).IsColidedParentNotSame);
}

INSTANTIATE_TEST_SUITE_P(Sides, GoalSideTest, ::testing::Values(1, 2));

TEST_F(SheepGoalTest, LeavingBeforeTheWaitEndsIsRemovedWithoutScoring) {
    SceneObject& sheep = sheepOn(lane2, 1, &lane1);
    const ObjectRef ref = sheep;
    run(0.5);
    sheep.setPosition({30, 0, 0});
    frames(2);
    EXPECT_FALSE(ref);
    run(2.0);
    EXPECT_EQ(counterText(2), "100");
}

TEST_F(SheepGoalTest, PauseHoldsTheGoalWait) {
    sheepOn(lane2, 1, &lane1);
    run(0.6);
    world.setTimeScale(0.0);
    run(3.0);
    EXPECT_EQ(counterText(2), "100");
    world.setTimeScale(1.0);
    run(0.5);
    EXPECT_EQ(counterText(2), "100");
    run(0.2);
    EXPECT_EQ(counterText(2), "96");
}

struct Step {
    int counter;
    int points;
    float barStep;
};

// Names the case in test listings instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const Step& c, std::ostream* os) {
    *os << "counter " << c.counter << ", points " << c.points;
}

class BarStepTest : public ::testing::TestWithParam<Step> {};

TEST_P(BarStepTest, FollowsThePointsUnlessTheCounterIsBelowThem) {
    const Step s = GetParam();
    EXPECT_FLOAT_EQ(SheepController::ScoreBarStep(s.counter, s.points), s.barStep);
}

INSTANTIATE_TEST_SUITE_P(Table, BarStepTest,
                         ::testing::Values(Step{100, 1, 0.01f}, Step{100, 2, 0.02f}, Step{100, 3, 0.03f},
                                           Step{100, 4, 0.037f}, Step{4, 4, 0.037f}, Step{100, 5, 0.0f},
                                           Step{100, 0, 0.0f}, Step{3, 4, 0.1f}, Step{0, 1, 0.1f}));

struct CounterCase {
    std::string before;
    int points;
    std::string after;
    float barStep;
    std::string dropText;
};

// Names the case in test listings instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const CounterCase& c, std::ostream* os) {
    *os << "counter \"" << c.before << "\", points " << c.points;
}

class CounterTest : public SheepGoalTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterTest, UpdateScoreLowersCounterAndBarOrLeavesAnUnreadableCounter) {
    const CounterCase c = GetParam();
    SceneObject& sheep = makeSheep({.position = {20, 0, 0}, .scorePoint = c.points});
    game->Player1ScoreValueText->getComponent<engine::Text>()->text = c.before;
    auto& bar = *game->Player1scorevalue->getComponent<engine::Image>();
    bar.fillAmount = 0.5f;
    game->IsGameover = true;  // keeps the win check after the bar tween out of it
    sheepOf(sheep).UpdateScore(game->Player1scorevalue, game->Player1ScoreValueText, game->Player1AnimScoreText);
    EXPECT_EQ(counterText(1), c.after);
    EXPECT_EQ(game->Player1AnimScoreText->getComponent<engine::Text>()->text, c.dropText);

    run(1.2);
    EXPECT_NEAR(bar.fillAmount, 0.5f - c.barStep, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Texts, CounterTest,
                         ::testing::Values(CounterCase{"100", 4, "96", 0.037f, "-4"},
                                           CounterCase{"100", 7, "93", 0.0f, "-7"},
                                           CounterCase{"4", 4, "0", 0.037f, "-4"}, CounterCase{"3", 4, "0", 0.1f, "-4"},
                                           CounterCase{"abc", 1, "abc", 0.0f, ""},
                                           CounterCase{"12x", 1, "12x", 0.0f, ""}, CounterCase{"", 1, "", 0.0f, ""}));

// An own sheep marks only that the point is taken; one inside a group also
// that it is not the lane's. Neither is removed when it leaves.
class OwnSpawnTest : public SheepGoalTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OwnSpawnTest, OwnSideSheepMarksItsSpawnPointAndStaysWhenLeaving) {
    const bool inGroup = GetParam();
    SceneObject* parent = &lane1;
    if (inGroup) {
        SceneObject& group = world.instantiate(*game->lineParentprefab.get(), {0, 0, 0});
        group.setParent(game->generateLineParent.get());
        parent = group.child(0);
    }
    SceneObject& sheep = sheepOn(lane1, 1, parent);
    frames(2);
    EXPECT_TRUE(spawnOf(lane1).IsTouching);
    EXPECT_EQ(spawnOf(lane1).IsColidedParentNotSame, inGroup);

    sheep.setPosition({0, 0, 0});
    frames(2);
    EXPECT_FALSE(spawnOf(lane1).IsTouching);
    EXPECT_FALSE(spawnOf(lane1).IsColidedParentNotSame);
    EXPECT_TRUE(sheep.ref());
    run(2.0);
    EXPECT_EQ(counterText(1), "100");
}

INSTANTIATE_TEST_SUITE_P(Parents, OwnSpawnTest, ::testing::Bool());

// A sheep that goes away while it stands on a spawn point never leaves it,
// whichever way it goes; the spawn point is free all the same, in its own
// lane or inside a group, and a sheep still on it takes it again.
enum class Gone { Destroyed, DestroyedAtOnce, ColliderOff, Hidden };
class SheepGoneTest : public SheepGoalTest, public ::testing::WithParamInterface<std::tuple<Gone, bool>> {};

TEST_P(SheepGoneTest, TheSpawnPointIsFreedHoweverTheSheepGoes) {
    const auto [gone, inGroup] = GetParam();
    SceneObject* parent = &lane1;
    if (inGroup) {
        SceneObject& group = world.instantiate(*game->lineParentprefab.get(), {0, 0, 0});
        group.setParent(game->generateLineParent.get());
        parent = group.child(0);
    }
    const ObjectRef sheep = sheepOn(lane1, 1, parent);
    frames(3);
    ASSERT_TRUE(spawnOf(lane1).IsTouching);
    ASSERT_EQ(spawnOf(lane1).IsColidedParentNotSame, inGroup);

    switch (gone) {
        case Gone::Destroyed:
            world.destroy(sheep);
            break;
        case Gone::DestroyedAtOnce:
            world.destroyDetached(sheep);
            break;
        case Gone::ColliderOff:
            sheep->getComponent<engine::BoxCollider>()->enabled = false;
            break;
        case Gone::Hidden:
            sheep->setActive(false);
            break;
    }
    frames(3);
    EXPECT_FALSE(spawnOf(lane1).IsTouching);
    EXPECT_FALSE(spawnOf(lane1).IsColidedParentNotSame);

    sheepOn(lane1, 1, &lane1);
    frames(3);
    EXPECT_TRUE(spawnOf(lane1).IsTouching);
}

INSTANTIATE_TEST_SUITE_P(Ways, SheepGoneTest,
                         ::testing::Combine(::testing::Values(Gone::Destroyed, Gone::DestroyedAtOnce, Gone::ColliderOff,
                                                              Gone::Hidden),
                                            ::testing::Bool()));

TEST_F(SheepGoalTest, AnyLeavingSheepClearsTheFlagsUntilTheOthersNextStep) {
    auto physicsStep = [&] { world.step(engine::World::kFixedStep); };
    SceneObject& group = world.instantiate(*game->lineParentprefab.get(), {0, 0, 0});
    group.setParent(game->generateLineParent.get());
    sheepOn(lane1, 1, group.child(0));
    SceneObject& leaving = sheepOn(lane1, 1, &lane1);
    physicsStep();
    ASSERT_TRUE(spawnOf(lane1).IsColidedParentNotSame);

    // The leaving sheep's end comes after the staying one's continue.
    leaving.setPosition({0, 0, 0});
    physicsStep();
    EXPECT_FALSE(spawnOf(lane1).IsTouching);
    EXPECT_FALSE(spawnOf(lane1).IsColidedParentNotSame);
    physicsStep();
    EXPECT_TRUE(spawnOf(lane1).IsTouching);
    EXPECT_TRUE(spawnOf(lane1).IsColidedParentNotSame);
}

}  // namespace
}  // namespace sheep_test
