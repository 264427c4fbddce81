// Where the Normal and Hard computer send their next sheep, on the game's own
// scene: small field situations built from walking sheep, played for either
// side, and the pace of its taps.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/SceneParts.h"
#include "game/computer/FieldStrategy.h"
#include "game/match/GameController.h"
#include "sdl/support/GameSceneDriver.h"

namespace {

using sdl_test::GameSceneDriver;

// The scene's kinds by strength: 10, 20, 30 and 40 fight points.
constexpr int kWeakest = 0;
constexpr int kSecond = 1;
constexpr int kThird = 2;
constexpr int kStrongest = 3;
constexpr int kLanes = 5;
// Along a lane from a side's own spawn point, in layout units; the two spawn
// points stand 1280 apart.
constexpr float kNearOwnEnd = 250.0f;
constexpr float kMidfield = 640.0f;
constexpr float kFarOut = 900.0f;

// A sheep put on the field, seen from the side that chooses: ours walks from
// its own end, theirs from the other.
struct Placed {
    bool ours;
    int lane;
    int kind;
    float along;  // from the placing side's own spawn point
};

struct Situation {
    std::string name;
    std::vector<Placed> field;
    int ourKind;
    int theirKind;
    // Seconds the field runs before the choice (groups need their contact).
    double settle;
    int lane;  // the lane both levels must pick
};

struct Case {
    Situation situation;
    ComputerLevel level;
    int side;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.situation.name << " at " << computerLevelName(c.level) << " for side " << c.side;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.situation.name + "_" + std::string(computerLevelName(info.param.level)) + "_side" +
           std::to_string(info.param.side);
}

const MatchState::Side& sideTable(int side) {
    return side == 1 ? MatchState::kPlayer1Side : MatchState::kPlayer2Side;
}

// Shows the kind at the front of the side's queue, as the refill leaves it.
void showNextKind(GameController& game, int side, int kind) {
    const MatchState::Side& s = sideTable(side);
    engine::SceneObject* head = (game.*s.queue)[scene_parts::kFrontSlot]->find(scene_parts::kFrontReadyHead);
    ASSERT_NE(head, nullptr);
    head->getComponent<engine::Image>()->sprite = (game.*s.heads)[static_cast<std::size_t>(kind)];
    if (side == 1) {
        game.FindSheepHeadIndex();
    } else {
        game.P2_FindSheepHeadIndex();
    }
}

class FieldSituationTest : public ::testing::TestWithParam<Case> {};

TEST_P(FieldSituationTest, PicksTheLaneThatCounts) {
    const Case& c = GetParam();
    const int us = c.side;
    const int them = 3 - us;
    GameSceneDriver driver;
    driver.step();
    ASSERT_TRUE(driver.click("LocalBtnClick"));
    driver.step();
    for (const Placed& p : c.situation.field) {
        ASSERT_TRUE(driver.addWalkingSheep(p.ours ? us : them, p.lane, p.kind, p.along));
    }
    driver.stepSeconds(c.situation.settle);
    GameController& game = *driver.world.service<GameController>();
    showNextKind(game, us, c.situation.ourKind);
    showNextKind(game, them, c.situation.theirKind);

    FieldStrategy strategy(c.level, 7);
    const std::optional<std::size_t> lane = strategy.chooseLane(game, sideTable(us));
    ASSERT_TRUE(lane.has_value());
    EXPECT_EQ(*lane, static_cast<std::size_t>(c.situation.lane));
}

// Every lane but the answer holds a sheep of theirs the chosen kind cannot stop.
std::vector<Placed> strongWalkersBut(int freeLane) {
    std::vector<Placed> field;
    for (int lane = 0; lane < kLanes; ++lane) {
        if (lane != freeLane) field.push_back({false, lane, kStrongest, kFarOut});
    }
    return field;
}

const Situation kSituations[] = {
    // Their strongest pushes our weakest back towards our end: a strong
    // sheep turns it, which beats walking an empty lane.
    {"PushNearingOurEnd",
     {{false, 3, kStrongest, kMidfield}, {true, 3, kWeakest, kNearOwnEnd}},
     kStrongest,
     kWeakest,
     1.0,
     3},
    // Nothing can stop their strong walkers; the one empty lane scores.
    {"EmptyLane", strongWalkersBut(1), kWeakest, kWeakest, 0.2, 1},
    // The push nearest our end is lost whatever we add; the one further out
    // turns with our sheep.
    {"HopelessPushIsNoPlaceForASheep",
     {{false, 1, kStrongest, kMidfield},
      {false, 1, kStrongest, kMidfield - 200.0f},
      {true, 1, kWeakest, kNearOwnEnd},
      {false, 2, kSecond, kFarOut - 300.0f},
      {true, 2, kWeakest, kMidfield - 300.0f}},
     kSecond,
     kWeakest,
     1.5,
     2},
    // A standstill of equal totals breaks our way with any sheep, and their
    // walker in the next lane is stronger than ours.
    {"StandstillBreaks",
     {{false, 4, kThird, kMidfield}, {true, 4, kThird, kMidfield - 150.0f}, {false, 0, kStrongest, kFarOut}},
     kSecond,
     kWeakest,
     1.0,
     4},
};

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Situation& s : kSituations) {
        for (ComputerLevel level : {ComputerLevel::normal, ComputerLevel::hard}) {
            for (int side : {1, 2}) cases.push_back({s, level, side});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Situations, FieldSituationTest, ::testing::ValuesIn(allCases()), caseName);

// A person's pace: the first tap of a match comes no sooner than a reaction
// time after the queue is ready, the next not before the refill allows, and
// no answer is a tap the rules would refuse.
TEST(FieldStrategyTest, TapsNoFasterThanAPersonNorThanTheQueueAllows) {
    for (ComputerLevel level : {ComputerLevel::normal, ComputerLevel::hard}) {
        GameSceneDriver driver(3);
        driver.step();
        ASSERT_TRUE(driver.click("LocalBtnClick"));
        GameController& game = *driver.world.service<GameController>();
        FieldStrategy strategy(level, 11);
        const double start = driver.world.gameTime();
        std::vector<double> taps;
        while (driver.world.gameTime() - start < 12.0) {
            if (auto lane = strategy.nextLaunch(game, MatchState::kPlayer2Side, driver.world.gameTime())) {
                EXPECT_TRUE(game.Isplayer2PreLoadingisComplete) << "a tap while the refill runs";
                taps.push_back(driver.world.gameTime());
                ASSERT_TRUE(driver.tapLane(2, static_cast<int>(*lane)));
            } else {
                driver.step();
            }
        }
        ASSERT_GE(taps.size(), 2u) << computerLevelName(level);
        EXPECT_GE(taps[0] - start, 0.25) << computerLevelName(level);
        for (std::size_t i = 1; i < taps.size(); ++i) EXPECT_GE(taps[i] - taps[i - 1], 4.5);
    }
}

// Each launch is chosen on the field as it stands when its refill runs out.
// A seat that asks in the frame of its own launch still finds the queue
// ready (the refill has not taken its first step): a choice made then
// would go out a whole refill later. Here a push towards our end starts
// shortly before the refill ends; the next launch must turn it.
TEST(FieldStrategyTest, ChoosesEachLaunchOnTheFieldAtTheEndOfItsRefill) {
    const Situation& late = kSituations[0];
    // Before the slowest reaction's choice.
    constexpr float kPlacedWithRefillLeft = 1.2f;
    for (ComputerLevel level : {ComputerLevel::normal, ComputerLevel::hard}) {
        GameSceneDriver driver(3);
        driver.step();
        ASSERT_TRUE(driver.click("LocalBtnClick"));
        GameController& game = *driver.world.service<GameController>();
        const MatchState::Side& us = MatchState::kPlayer2Side;
        FieldStrategy strategy(level, 11);
        auto nextTap = [&] {
            std::optional<std::size_t> lane;
            for (int frame = 0; frame < 600 && !lane; ++frame) {
                lane = strategy.nextLaunch(game, us, driver.world.gameTime());
                if (!lane) driver.step();
            }
            return lane;
        };
        const std::optional<std::size_t> first = nextTap();
        ASSERT_TRUE(first.has_value()) << computerLevelName(level);
        ASSERT_NE(*first, static_cast<std::size_t>(late.lane)) << "the situation's lane is free";
        ASSERT_TRUE(driver.tapLane(2, static_cast<int>(*first)));
        EXPECT_FALSE(strategy.nextLaunch(game, us, driver.world.gameTime()).has_value());
        driver.step();
        while (FieldReading::refillLeft(game, us) > kPlacedWithRefillLeft) driver.step();
        for (const Placed& p : late.field) ASSERT_TRUE(driver.addWalkingSheep(p.ours ? 2 : 1, p.lane, p.kind, p.along));
        showNextKind(game, 2, late.ourKind);
        showNextKind(game, 1, late.theirKind);
        const std::optional<std::size_t> second = nextTap();
        ASSERT_TRUE(second.has_value()) << computerLevelName(level);
        EXPECT_EQ(*second, static_cast<std::size_t>(late.lane)) << computerLevelName(level);
    }
}

}  // namespace
