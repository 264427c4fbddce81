// Two matches of the game's own scene in one process: each world keeps its
// own controllers, history stack, emoji path and configuration, so a match
// played beside another ends exactly as it does alone.
#include <gtest/gtest.h>

#include <functional>

#include "app/StateSnapshot.h"
#include "game/match/GameController.h"
#include "game/services/StackManager.h"
#include "game/ui/UIController.h"
#include "sdl/support/GameSceneDriver.h"

namespace {

using sdl_test::GameSceneDriver;

constexpr int kLanes = 5;
constexpr int kTaps = 120;
constexpr int kFramesBetweenTaps = 20;

// A computer match: side 1 taps its lanes in turn.
struct ComputerMatch {
    GameSceneDriver& d;
    int tap = 0;
    void start() {
        d.step();
        d.click("ComputerBtnClick");
    }
    void frame(int i) {
        if (i % kFramesBetweenTaps == 0) {
            d.tapLane(1, tap++ % kLanes);
        } else {
            d.step();
        }
    }
};

// A local match whose two sides tap in different orders, with a pause.
struct LocalMatch {
    GameSceneDriver& d;
    int tap = 0;
    void start() {
        d.step();
        d.click("LocalBtnClick");
    }
    void frame(int i) {
        if (i % kFramesBetweenTaps == 0) {
            d.tapLane(1, (tap * 2) % kLanes);
        } else if (i % kFramesBetweenTaps == kFramesBetweenTaps / 2) {
            d.tapLane(2, (tap++ * 3) % kLanes);
        } else {
            d.step();
        }
    }
};

nlohmann::json playAlone(std::uint64_t seed) {
    GameSceneDriver d(seed);
    ComputerMatch match{d};
    match.start();
    for (int i = 0; i < kTaps * kFramesBetweenTaps; ++i) match.frame(i);
    return snapshotState(d.world);
}

TEST(TwoWorldsTest, AMatchPlayedBesideAnotherEndsAsItDoesAlone) {
    const nlohmann::json alone = playAlone(3);

    GameSceneDriver first(3);
    GameSceneDriver second(5);
    ComputerMatch computer{first};
    LocalMatch local{second};
    computer.start();
    local.start();
    for (int i = 0; i < kTaps * kFramesBetweenTaps; ++i) {
        computer.frame(i);
        local.frame(i);
    }

    EXPECT_EQ(snapshotState(first.world), alone);
    EXPECT_EQ(snapshotState(second.world)["mode"], "local");
    EXPECT_NE(first.world.service<GameController>(), second.world.service<GameController>());
    EXPECT_NE(first.world.service<UIController>(), second.world.service<UIController>());
    EXPECT_NE(&StackManager::stackOf(first.world), &StackManager::stackOf(second.world));
}

TEST(TwoWorldsTest, ResettingOneWorldsHistoryLeavesTheOthersAlone) {
    GameSceneDriver first;
    GameSceneDriver second;
    first.step();
    second.step();
    ASSERT_FALSE(StackManager::stackOf(first.world).empty());
    const std::size_t before = StackManager::stackOf(second.world).size();
    StackManager::stackOf(first.world).clear();
    first.click("ComputerBtnClick");
    EXPECT_EQ(StackManager::stackOf(second.world).size(), before);
    EXPECT_TRUE(second.shown("HomePanal"));
}

}  // namespace
