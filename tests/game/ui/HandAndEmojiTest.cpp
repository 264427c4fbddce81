// The tutorial hand's loop and its end, and the emoji reactions.
#include <functional>
#include <ostream>
#include <string>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/world/World.h"
#include "game/match/GameController.h"
#include "game/support/MatchFixture.h"
#include "game/ui/UIController.h"

namespace game_test {
namespace {

using engine::ObjectRef;
using engine::SceneObject;
using engine::Vec3;

// One frame's travel of the hand is 0.8 / 60 world units, 2.56 layout units.
constexpr float kOneFrameOfTravel = 3.0f;

// Where an object under the canvas (at its origin) stands, in layout units.
engine::Vec2 layoutOf(const SceneObject& object) {
    // The conversion to Vec2 drops z, so only the place on the canvas is compared.
    return engine::Vec2(object.position()) / engine::kWorldUnitsPerLayoutUnit;
}

float distance(engine::Vec2 a, engine::Vec2 b) {
    return glm::length(a - b);
}

float alphaOf(const SceneObject& object) {
    return object.getComponent<engine::Image>()->color.a;
}

class HandAndEmojiTest : public MatchTest {
protected:
    UIController& ui() { return f.ui(); }
    // A frame runs first, so the scene has started before its button is tapped.
    void startComputerMatch() {
        f.step();
        f.tap("HomePanal/ComputerButton");
    }
};

TEST_F(HandAndEmojiTest, TheHandSweepsFromTheSecondToTheFourthPointPulsesItsRingAndStartsOver) {
    startComputerMatch();
    // The reference does not keep the hand alive: it turns false once the hand is destroyed, which
    // the tests rely on.
    const ObjectRef hand = ui().handCloneObj;
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->parent(), ui().handParentRef.get());
    EXPECT_EQ(hand->localScale(), Vec3(1.0f));
    SceneObject* ring = hand->child(0);
    ASSERT_NE(ring, nullptr);

    f.step();  // the sweep made by the tap first runs in the next frame
    // The second pass repeats every check on the same hand and ring, which proves that the loop
    // starts over.
    for (int sweep = 0; sweep < 2; ++sweep) {
        SCOPED_TRACE("sweep " + std::to_string(sweep));
        // The hand may already be a frame into its sweep, 2.56 layout units, so the tolerance is
        // just above that.
        EXPECT_LT(distance(layoutOf(*hand), kHandPathLayout[1]), kOneFrameOfTravel);
        // The fixed tilt wins over the tween's turn along the curve.
        EXPECT_NEAR(hand->eulerAngles().z, 20.0f, 1e-3f);
        // Checked again in mid-sweep, where a turn along the curve would show.
        f.step(30);
        EXPECT_NEAR(hand->eulerAngles().z, 20.0f, 1e-3f);

        // The end of the sweep sets the ring to nothing, opaque.
        ASSERT_TRUE(f.stepUntil([&] { return ring->localScale().x == 0.0f; }, 10.0));
        EXPECT_LT(distance(layoutOf(*hand), kHandPathLayout[3]), 0.5f);
        EXPECT_EQ(alphaOf(*ring), 1.0f);

        // Ten frames into the pulse the ring is caught between its ends, scales 0 and 1.5.
        f.step(10);
        EXPECT_GT(ring->localScale().x, 0.0f);
        EXPECT_LT(ring->localScale().x, 1.5f);
        // The ring's alpha reaching 0 marks the end of the pulse, when the scale must have arrived
        // at 1.5.
        ASSERT_TRUE(f.stepUntil([&] { return alphaOf(*ring) == 0.0f; }, 2.0));
        EXPECT_NEAR(ring->localScale().x, 1.5f, 1e-4f);
        // One more frame puts the hand back at the second point, where the next pass begins its
        // checks.
        f.step();
    }
}

// The action gets the fixture, so each case can end the hand's loop by its own taps.
struct HandEnd {
    const char* name;
    std::function<void(MatchFixture&)> end;
};

[[maybe_unused]] void PrintTo(const HandEnd& c, std::ostream* os) {
    *os << c.name;
}

using HandEndTest = MatchParamTest<HandEnd>;

TEST_P(HandEndTest, EndsTheLoopForGoodAndNoLaterMatchShowsAHand) {
    UIController& ui = f.ui();
    f.step();
    f.tap("HomePanal/ComputerButton");
    // Half a second in, the sweep is under way, so the loop is ended in motion.
    f.stepSeconds(0.5);
    const ObjectRef hand = ui.handCloneObj;
    ASSERT_TRUE(hand);

    GetParam().end(f);
    f.step();
    // Both references must be empty: the hand is destroyed, not hidden.
    EXPECT_FALSE(hand);
    EXPECT_FALSE(ui.handCloneObj);
    EXPECT_EQ(f.game().IsFirstClick, 1);
    // Time for a tween or callback left over from the loop to bring up another hand, if one
    // survived.
    f.stepSeconds(5.0);
    EXPECT_EQ(ui.handParentRef->childCount(), 0u);

    // After a lane tap the match is still running, so the win panel is opened directly to reach
    // its home button. Coming from pause, the home screen already shows and this is skipped.
    if (!ui.homePanal->shown()) {
        f.world.tweens().cancelAll();
        ui.OpenPanal(ui.winPanal);
        f.tap("WinPanal/HomeButton");
    }
    f.tap("HomePanal/ComputerButton");
    f.stepSeconds(1.0);
    EXPECT_FALSE(ui.handCloneObj);
    EXPECT_EQ(ui.handParentRef->childCount(), 0u);
}

// One way ends the hand within a running match, the other by leaving the match.
INSTANTIATE_TEST_SUITE_P(Ways, HandEndTest,
                         ::testing::Values(HandEnd{"FirstLaneTap",
                                                   [](MatchFixture& m) { m.tapLane(Side::Player1, 0); }},
                                           HandEnd{"HomeFromPause", [](MatchFixture& m) {
                                                       m.tap("GamePlayPanal/PauseButton");
                                                       m.tap("PausePanal/HomeButton");
                                                   }}));

TEST_F(HandAndEmojiTest, EmojiFlyUprightWithTheirOwnPicturesAndStayInvisibleUntilTheReset) {
    startComputerMatch();
    f.tap("EmojiPanal/emoji0");
    f.tap("EmojiPanal/emoji1");
    SceneObject& spawn = *ui().emojiSpawnPoint;
    ASSERT_EQ(spawn.childCount(), 2u);
    // References are taken in the order of the taps and outlive the emoji, so the end of the test
    // can ask whether they are gone.
    const ObjectRef first = spawn.child(0);
    const ObjectRef second = spawn.child(1);
    EXPECT_EQ(first->getComponent<engine::Image>()->sprite.name, "emoji0");
    EXPECT_EQ(second->getComponent<engine::Image>()->sprite.name, "emoji1");
    EXPECT_EQ(first->localScale(), Vec3(1.0f));

    f.stepSeconds(1.0);
    // A second into the flight the fade is under way: alpha lies strictly between 0 and 1.
    for (const ObjectRef& emoji : {first, second}) {
        EXPECT_NEAR(emoji->eulerAngles().z, 0.0f, 1e-3f);
        EXPECT_GT(alphaOf(*emoji), 0.0f);
        EXPECT_LT(alphaOf(*emoji), 1.0f);
    }
    // Sent a frame apart along the same path: the first is ahead.
    EXPECT_GT(distance(layoutOf(*first), kEmojiPathLayout[1]), distance(layoutOf(*second), kEmojiPathLayout[1]));

    // Seven seconds in all, enough for both flights to end. The emoji stay as children of the
    // spawn point, at the path's last point with alpha 0, and are not destroyed on landing.
    f.stepSeconds(6.0);
    for (const ObjectRef& emoji : {first, second}) {
        ASSERT_TRUE(emoji);
        EXPECT_EQ(emoji->parent(), &spawn);
        EXPECT_EQ(alphaOf(*emoji), 0.0f);
        EXPECT_LT(distance(layoutOf(*emoji), kEmojiPathLayout[6]), 0.5f);
    }

    // Opens the win panel without playing a match out; its home button brings the reset.
    f.world.tweens().cancelAll();
    ui().OpenPanal(ui().winPanal);
    f.tap("WinPanal/HomeButton");
    f.step();
    EXPECT_EQ(spawn.childCount(), 0u);
    // The object itself is destroyed, not only taken off the spawn point.
    EXPECT_FALSE(first);
}

TEST_F(HandAndEmojiTest, PauseFreezesTheHandAndAFlyingEmojiAndResumeGoesOn) {
    startComputerMatch();
    f.tap("EmojiPanal/emoji0");
    f.stepSeconds(0.5);
    const ObjectRef hand = ui().handCloneObj;
    const ObjectRef emoji = ui().emojiSpawnPoint->child(0);
    ASSERT_TRUE(hand);
    ASSERT_TRUE(emoji);

    f.tap("GamePlayPanal/PauseButton");
    // Read after the pause tap, because a tap takes a frame of its own in which things could still
    // move.
    const Vec3 handAt = hand->position();
    const Vec3 emojiAt = emoji->position();
    const float emojiAlpha = alphaOf(*emoji);
    f.step(60);
    // Compared exactly: over 60 paused frames not even a small drift is allowed.
    EXPECT_EQ(hand->position(), handAt);
    EXPECT_EQ(emoji->position(), emojiAt);
    EXPECT_EQ(alphaOf(*emoji), emojiAlpha);

    f.tap("PausePanal/ResumeButton");
    f.step(10);
    EXPECT_NE(hand->position(), handAt);
    EXPECT_NE(emoji->position(), emojiAt);
    // The fade goes on from the frozen alpha; one that started over would be higher.
    EXPECT_LT(alphaOf(*emoji), emojiAlpha);
}

}  // namespace
}  // namespace game_test
