// Two worlds of the game's own scene play one online match through the
// relay's rules in this process: each runs the whole match, only taps cross,
// and both must end on the same field with opposite results.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/HeadlessRunner.h"
#include "app/OutOfStepReport.h"
#include "app/RunnerOptions.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/match/GameController.h"
#include "game/match/MatchPicture.h"
#include "game/online/LoopbackRelay.h"
#include "game/online/OnlineController.h"
#include "game/services/GameEvents.h"
#include "game/ui/UIController.h"
#include "sdl/support/GameSceneDriver.h"
#include "services/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using online_test::LoopbackRelay;
using sdl_test::GameSceneDriver;
using Phase = OnlineController::Phase;
using Result = OnlineController::Result;

constexpr int kLanes = 5;
// 36,000 display frames. The limit makes a match that never ends fail an assertion instead of
// looping for good.
constexpr int kMaxFrames = 60 * 60 * 10;

struct Device {
    explicit Device(LoopbackRelay& relay, std::uint64_t seed) : d(seed, relay) { d.step(); }
    // The lookup is dereferenced unchecked, so the scene must provide an OnlineController.
    OnlineController& online() { return *d.world.service<OnlineController>(); }
    GameSceneDriver d;
};

class OnlineMatchTest : public ::testing::Test {
protected:
    // Display frames on both devices, the relay's news carried between.
    void frames(int count, const std::function<void(int)>& each = {}) {
        // Device a steps first in each round, and the relay is pumped before either device steps.
        // The callback gets the index within this call, from 0, and runs before a's step, so a tap
        // made there comes ahead of both devices' frames.
        for (int i = 0; i < count; ++i) {
            relay.pump();
            if (each) each(i);
            a.d.step();
            relay.pump();
            b.d.step();
        }
    }
    // Device a must have its room code before b can join, hence the frames between the two
    // requests. The helper returns void because a failing ASSERT leaves it with a plain return.
    void pairUp() {
        a.online().CreateRoom();
        frames(10);
        ASSERT_EQ(a.online().phase(), Phase::waiting);
        ASSERT_EQ(a.online().roomCode().size(), 6u);
        b.online().JoinRoom(a.online().roomCode());
        frames(10);
        ASSERT_EQ(a.online().phase(), Phase::playing);
        ASSERT_EQ(b.online().phase(), Phase::playing);
    }
    void playToTheEnd(const std::function<void(int)>& each = {});
    bool bothOver() { return a.online().phase() == Phase::over && b.online().phase() == Phase::over; }

    TempFolder temp;
    // Declared before the devices, so it exists when they are constructed with it and is still
    // there while they are destroyed.
    LoopbackRelay relay;
    // Different seeds: the match's draws come from the relay's seed alone.
    Device a{relay, 11};
    Device b{relay, 22};
};

// Each player taps its own lanes (side 2 on its own device) until both
// matches are over; `each` runs before every display frame too.
void OnlineMatchTest::playToTheEnd(const std::function<void(int)>& each) {
    int framesRun = 0;
    // Runs in blocks of 20 frames and looks for the end only between blocks, so some frames may
    // still run after both matches are over.
    for (; framesRun < kMaxFrames && !bothOver(); framesRun += 20) {
        frames(20, [&](int i) {
            // Passes the frame count since playToTheEnd() began, not the index within the block: i
            // = 5 in the third block gives 45.
            if (each) each(framesRun + i);
            // Block by block, side 1 taps lanes 0, 2, 4, 1, 3 and side 2, ten frames later, lanes
            // 0, 3, 1, 4, 2. Steps of 2 and 3 share no factor with 5, so both sides go through all
            // the lanes before repeating.
            if (i == 0) a.d.tapLane(1, (framesRun / 20 * 2) % kLanes);
            if (i == 10) b.d.tapLane(2, (framesRun / 20 * 3) % kLanes);
        });
    }
    ASSERT_TRUE(bothOver()) << "no end after " << framesRun << " frames";
    EXPECT_EQ(pictureOfMatch(a.d.world), pictureOfMatch(b.d.world));
    EXPECT_EQ(a.online().matchFrame(), b.online().matchFrame());
    EXPECT_NE(a.online().result(), Result::none);
    EXPECT_NE(a.online().result(), b.online().result());
}

TEST_F(OnlineMatchTest, TwoDevicesPlayOneSeededMatchToTheSameEndWithOppositeResults) {
    pairUp();
    EXPECT_EQ(a.online().localSide(), 1);
    EXPECT_EQ(b.online().localSide(), 2);
    playToTheEnd();
    const char* aKey =
        a.online().result() == Result::won ? OnlineController::kOnlineWinsKey : OnlineController::kOnlineLossesKey;
    EXPECT_EQ(a.d.world.settings().getInt(aKey, 0), 1);

    // Each device's recording replays offline to the same field, at the same frame.
    for (Device* device : {&a, &b}) {
        RunnerOptions options;
        options.scene = fs::path(KELVORA_ASSET_DIR) / "scene.json";
        // One data folder for each side, replay1 and replay2, so the two replays do not share
        // saved data.
        options.dataDir = temp / ("replay" + std::to_string(device->online().localSide()));
        // The recording is itself a runner script. The added commands run it to the end of the
        // match and print the state; they are appended directly, so the recording has to end with
        // a newline.
        std::istringstream script(device->online().recording() + "run over\nstate\n");
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(HeadlessRunner(options).run(script, out, err), kRunOk) << err.str();
        const std::string text = out.str();
        // Searches from the back, because the last state line is the one the added command
        // printed.
        const auto at = text.rfind("\nstate ");
        ASSERT_NE(at, std::string::npos) << text;
        // The marker is 7 characters long, newline included, so the JSON starts at at + 7 and runs
        // to the next newline. In "ok\nstate {}\n" at is 2, the JSON starts at 9, the newline is
        // at 11, and the length is 11 - 2 - 7 = 2.
        const auto replayed = nlohmann::json::parse(text.substr(at + 7, text.find('\n', at + 1) - at - 7));
        const auto played = nlohmann::json::parse(pictureOfMatch(device->d.world));
        EXPECT_EQ(replayed["mode"], "online");
        EXPECT_TRUE(replayed["gameOver"].get<bool>());
        // Goes through the played picture's keys only, since the replayed state carries more, such
        // as "mode" and "online".
        for (const auto& [key, value] : played.items()) EXPECT_EQ(replayed.at(key), value) << key;
        EXPECT_EQ(replayed["online"]["frame"], device->online().matchFrame());
        EXPECT_EQ(replayed["online"]["result"], device->online().result() == Result::won ? "won" : "lost");
    }
}

TEST_F(OnlineMatchTest, ADeviceWhoseConnectionDropsRejoinsReplaysFromTheStartAndBothEndInStep) {
    pairUp();
    bool dropped = false;
    std::int64_t framesBeforeTheDrop = 0;
    // Starts at the frame limit so that the first sample after the drop replaces it.
    std::int64_t fewestAfterTheDrop = kMaxFrames;
    playToTheEnd([&](int frame) {
        // Keeps the lowest count, not the latest, because the count climbs again while the device
        // catches up. The drop is made further down, so sampling starts one frame later, at 601.
        if (dropped) fewestAfterTheDrop = std::min(fewestAfterTheDrop, b.online().matchFrame());
        if (frame == 600 && !dropped) {
            dropped = true;
            framesBeforeTheDrop = b.online().matchFrame();
            relay.drop(2);  // side 2's device: the second to connect
        }
    });
    // It ran the match again from its first frame, and caught up.
    EXPECT_GT(framesBeforeTheDrop, 300);
    // A count of 500 before the drop would have to fall below 250 at some point. A device that
    // merely paused and went on would stay at 500 or more and fail here.
    EXPECT_LT(fewestAfterTheDrop, framesBeforeTheDrop / 2);
    EXPECT_EQ(b.online().phase(), Phase::over);
}

TEST_F(OnlineMatchTest, TwoMatchesThatFallOutOfStepEndForBothAndEachKeepsItsRecording) {
    pairUp();
    frames(100);
    // Something only one device did to the match (what a fault would do).
    GameController& match = *a.d.world.service<GameController>();
    // Written straight into a's score text, so nothing about it crosses the relay and b's field
    // keeps the true score.
    match.Player1ScoreValueText->getComponent<engine::Text>()->text = "99";
    frames(130);
    for (Device* device : {&a, &b}) {
        EXPECT_EQ(device->online().phase(), Phase::over);
        EXPECT_TRUE(device->online().outOfStep());
        EXPECT_EQ(device->online().statusText(), "The match went out of step");
        EXPECT_EQ(device->online().result(), Result::none);
        std::ostringstream said;
        OutOfStepReport report(device->d.world, temp.path(), said);
        report.check();
        // A repeated check must not spoil what the first one kept: the message and the file are
        // examined after both.
        report.check();
        const fs::path kept = temp / ("online-out-of-step-" + device->online().roomCode() + ".txt");
        EXPECT_NE(said.str().find(kept.string()), std::string::npos) << said.str();
        std::ifstream in(kept);
        std::string first;
        std::getline(in, first);
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for a prefix.
        EXPECT_EQ(first.rfind("# kelvora ", 0), 0u) << first;
    }
}

TEST_F(OnlineMatchTest, ARelayThatGoesAwaySendsBothHomeCountedForNoOne) {
    pairUp();
    frames(120, [&](int i) {
        if (i == 30) a.d.tapLane(1, 2);
    });
    relay.vanish();
    frames(2);
    for (Device* device : {&a, &b}) {
        EXPECT_EQ(device->online().phase(), Phase::over);
        EXPECT_EQ(device->online().result(), Result::none);
        EXPECT_TRUE(device->online().lostConnection());
        EXPECT_EQ(device->online().statusText(), "Connection lost");
        EXPECT_EQ(device->d.world.frameGate(), nullptr);
        // Asks for the key itself: reading the number with a default of 0 could not tell an absent
        // count from a stored zero.
        EXPECT_FALSE(device->d.world.settings().hasKey(OnlineController::kOnlineWinsKey));
        EXPECT_FALSE(device->d.world.settings().hasKey(OnlineController::kOnlineLossesKey));
    }
}

TEST_F(OnlineMatchTest, APlayerWhoLeavesLosesAndTheOtherWinsOnceItsFieldHasCaughtUp) {
    pairUp();
    frames(90);
    b.online().LeaveMatch();
    // The leaver's result stands at once, before another frame runs; the other device needs the
    // frames below to learn of it.
    EXPECT_EQ(b.online().result(), Result::lost);
    frames(5);
    EXPECT_EQ(a.online().phase(), Phase::over);
    EXPECT_EQ(a.online().result(), Result::won);
    EXPECT_EQ(a.online().statusText(), "The other player left the match.");
    // The field ran every frame the leaver had closed, and no further.
    EXPECT_GE(a.online().matchFrame(), b.online().matchFrame());
    EXPECT_EQ(a.d.world.settings().getInt(OnlineController::kOnlineWinsKey, 0), 1);
    EXPECT_EQ(b.d.world.settings().getInt(OnlineController::kOnlineLossesKey, 0), 1);
}

}  // namespace
