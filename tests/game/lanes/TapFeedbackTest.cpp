// A person's tap that the match does not take is answered at once, on the
// device of the person who made it: the badge at the lane's end, the queue's
// refill ring pulsing when the refill is why, and the soft knock in place of
// the launch. Played on the game's own scene.
#include "game/lanes/TapFeedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AudioOutput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/lanes/LaneTapRoute.h"
#include "game/lanes/LineController.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/match/GameController.h"
#include "sdl/support/GameSceneDriver.h"

namespace {

using engine::ObjectRef;
using engine::SceneObject;
using sdl_test::GameSceneDriver;
using Refusal = TapFeedback::Refusal;
using Side = MatchState::Side;

const std::string kRefused = "refused";
const std::string kLaunch = "launch";

GameController& match(GameSceneDriver& game) {
    return *game.world.service<GameController>();
}

engine::RecordingAudioOutput& audio(GameSceneDriver& game) {
    return dynamic_cast<engine::RecordingAudioOutput&>(game.world.audio());
}

long countOf(const std::vector<std::string>& clips, const std::string& clip) {
    return std::count(clips.begin(), clips.end(), clip);
}

const SceneObject& markOf(GameSceneDriver& game, const Side& side, int lane) {
    const SceneObject* mark = game.world.service<TapFeedback>()->markOf(side, static_cast<std::size_t>(lane));
    EXPECT_NE(mark, nullptr);
    return *mark;
}

SceneObject& refillRingOf(GameSceneDriver& game, const Side& side) {
    SceneObject* slot = (match(game).*side.queue)[scene_parts::kFrontSlot].get();
    return *slot->child(scene_parts::kFrontRefill);
}

bool anyMarkShown(GameSceneDriver& game, const Side& side) {
    for (int lane = 0; lane < 5; ++lane) {
        if (markOf(game, side, lane).shown()) return true;
    }
    return false;
}

SpawnobjectController& spawnPointOf(GameSceneDriver& game, const Side& side, int lane) {
    SceneObject* laneObject = (match(game).*side.lanes)[static_cast<std::size_t>(lane)].get();
    return *laneObject->child(scene_parts::kLaneSpawnPoint)->getComponent<SpawnobjectController>();
}

// Each reason the match refuses a tap, after side 1 has launched from its
// second lane against the computer: the tap answers with its lane's badge
// and the soft knock, never a launch, and the refill ring pulses when the
// refill is the reason.
TEST(TapFeedbackTest, EachRefusedTapShowsItsLanesBadgeAndKnocksWhereALaunchPops) {
    struct Case {
        const char* name;
        double after;  // seconds after the launch
        int lane;
        Refusal why;
    };
    const Case cases[] = {
        {"the lanes rest after a launch", 0.3, 3, Refusal::locked},
        {"the queue still refills", 1.5, 3, Refusal::refilling},
        {"a sheep stands on the spawn area", 1.5, 4, Refusal::occupied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSceneDriver game(3);
        game.step();
        ASSERT_TRUE(game.click("ComputerBtnClick"));
        game.step();
        audio(game).clearRecord();
        ASSERT_TRUE(game.tapLane(1, 1));
        EXPECT_EQ(countOf(audio(game).played(), kLaunch), 1) << "the ready tap launches";
        EXPECT_EQ(countOf(audio(game).played(), kRefused), 0);
        EXPECT_FALSE(anyMarkShown(game, MatchState::kPlayer1Side));

        game.stepSeconds(c.after);
        const SceneObject* lane = match(game).p1_sheepLines[static_cast<std::size_t>(c.lane)].get();
        ASSERT_EQ(lane->getComponent<engine::Button>()->interactable, c.why != Refusal::locked);
        // A sheep of the other side's on the lane's spawn area.
        if (c.why == Refusal::occupied) spawnPointOf(game, MatchState::kPlayer1Side, c.lane).IsTouching = true;
        audio(game).clearRecord();
        ASSERT_TRUE(game.tapLane(1, c.lane));
        EXPECT_EQ(audio(game).played(), std::vector<std::string>{kRefused});
        EXPECT_TRUE(markOf(game, MatchState::kPlayer1Side, c.lane).shown());
        EXPECT_FALSE(markOf(game, MatchState::kPlayer1Side, 0).shown()) << "only the tapped lane's badge";

        SceneObject& ring = refillRingOf(game, MatchState::kPlayer1Side);
        game.stepSeconds(0.15);
        EXPECT_EQ(ring.localScale().x > 1.05f, c.why != Refusal::occupied) << ring.localScale().x;
        game.stepSeconds(1.0);
        EXPECT_FLOAT_EQ(ring.localScale().x, 1.0f) << "the pulse settles";
        EXPECT_FALSE(anyMarkShown(game, MatchState::kPlayer1Side)) << "the badge fades away";
    }
}

// The badge's ring shows how far the side's refill has come, as the queue's does.
TEST(TapFeedbackTest, TheBadgesRingFollowsTheRefill) {
    GameSceneDriver game(3);
    game.step();
    ASSERT_TRUE(game.click("ComputerBtnClick"));
    game.step();
    ASSERT_TRUE(game.tapLane(1, 1));
    game.stepSeconds(2.0);
    ASSERT_TRUE(game.tapLane(1, 3));
    game.stepSeconds(0.2);
    const SceneObject& ring =
        *markOf(game, MatchState::kPlayer1Side, 3).child(scene_parts::kTapMarkBadge)->child(scene_parts::kTapMarkRing);
    const float queueFill = refillRingOf(game, MatchState::kPlayer1Side).getComponent<engine::Image>()->fillAmount;
    EXPECT_GT(queueFill, 0.0f);
    EXPECT_LT(queueFill, 1.0f);
    EXPECT_FLOAT_EQ(ring.getComponent<engine::Image>()->fillAmount, queueFill);
}

// The computer plays its side without a sound of refusal, and a person's
// press on the computer's lanes, which are not theirs, answers nothing.
TEST(TapFeedbackTest, TheComputersTapsAndItsLanesAnswerNothing) {
    GameSceneDriver game(5);
    game.step();
    ASSERT_TRUE(game.click("NormalBtnClick"));
    ASSERT_TRUE(game.click("ComputerBtnClick"));
    audio(game).clearRecord();
    for (int second = 0; second < 20; ++second) {
        game.tapLane(2, second % 5);
        game.stepSeconds(1.0);
    }
    EXPECT_GT(countOf(audio(game).played(), kLaunch), 2) << "the computer launched";
    EXPECT_EQ(countOf(audio(game).played(), kRefused), 0);
    EXPECT_FALSE(anyMarkShown(game, MatchState::kPlayer2Side));
}

// Online, this device's taps travel first and each device plays both sides'
// taps later (LineController::PlayTap). Only this device's own refused taps
// are answered here: the other side's, pressed on this screen or arriving
// from the other device, never are.
class OwnSideOneRoute : public engine::Behaviour, public LaneTapRoute {
public:
    bool takesTaps() const override { return true; }
    bool routeTap(const Side& side, const ObjectRef&) override {
        ++routed;
        return &side == &MatchState::kPlayer1Side;
    }
    bool ownsTaps(const Side& side) const override { return &side == &MatchState::kPlayer1Side; }
    int routed = 0;
};

TEST(TapFeedbackTest, OnlineOnlyThisDevicesOwnRefusedTapsAreAnswered) {
    GameSceneDriver game(3);
    game.step();
    ASSERT_TRUE(game.click("LocalBtnClick"));
    game.step();
    auto& route = game.world.createObject("Route").addComponent<OwnSideOneRoute>();
    game.world.services().provideAs<LaneTapRoute>(route, engine::ServiceRegistry::Claim::takeOver);
    auto playTap = [&](const Side& side, int lane) {
        const ObjectRef laneRef = (match(game).*side.lanes)[static_cast<std::size_t>(lane)];
        laneRef->getComponent<LineController>()->PlayTap(side, laneRef, false);
        game.step();
    };
    // Both sides' first taps play; both sides' lanes now rest, then refill.
    playTap(MatchState::kPlayer1Side, 0);
    playTap(MatchState::kPlayer2Side, 0);
    audio(game).clearRecord();

    playTap(MatchState::kPlayer2Side, 2);
    EXPECT_TRUE(game.tapLane(2, 3));
    game.stepSeconds(1.2);
    playTap(MatchState::kPlayer2Side, 4);
    EXPECT_TRUE(game.tapLane(2, 1));
    EXPECT_EQ(countOf(audio(game).played(), kRefused), 0) << "the far side's taps";
    EXPECT_FALSE(anyMarkShown(game, MatchState::kPlayer2Side));

    const int routedBefore = route.routed;
    EXPECT_TRUE(game.tapLane(1, 3));
    EXPECT_EQ(route.routed, routedBefore + 1) << "the refused tap still travels, as before";
    EXPECT_EQ(countOf(audio(game).played(), kRefused), 1) << "this device's own tap";
    EXPECT_TRUE(markOf(game, MatchState::kPlayer1Side, 3).shown());
}

}  // namespace
