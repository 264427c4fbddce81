/*
 * Checks the input source that tests feed by hand. Events and back key presses are queued as they
 * arrive, and beginFrame hands them over, so a test must call it before it can see them. The next
 * beginFrame starts afresh with what came in since.
 */
#include "engine/services/Input.h"

#include <gtest/gtest.h>

using engine::PointerEvent;
using engine::ScriptedInput;
using engine::Vec2;

namespace {

TEST(ScriptedInput, EventsReachTheNextFrameOnlyInArrivalOrder) {
    ScriptedInput input;
    input.press(1, Vec2{10.0f, 20.0f});
    // A tap is a press and a release by pointer 0, which with the press above makes three events.
    input.tap(Vec2{-5.0f, 0.0f});

    const auto first = input.beginFrame();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].kind, PointerEvent::Kind::Press);
    EXPECT_EQ(first[0].pointer, 1);
    EXPECT_EQ(first[0].position, (Vec2{10.0f, 20.0f}));
    EXPECT_EQ(first[1].kind, PointerEvent::Kind::Press);
    EXPECT_EQ(first[1].pointer, 0);
    EXPECT_EQ(first[2].kind, PointerEvent::Kind::Release);

    input.release(1, Vec2{0.0f});  // arrives during the frame
    // The batch already handed out does not grow; the release waits for the next frame.
    EXPECT_EQ(first.size(), 3u);
    const auto second = input.beginFrame();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].pointer, 1);
    EXPECT_TRUE(input.beginFrame().empty());
}

TEST(ScriptedInput, BackKeyIsLatchedForOneFrame) {
    ScriptedInput input;
    input.pressBackKey();
    EXPECT_FALSE(input.backKeyWentDown()) << "not before the frame starts";
    input.pressBackKey();  // twice before one frame is one key press
    input.beginFrame();
    EXPECT_TRUE(input.backKeyWentDown());
    EXPECT_TRUE(input.backKeyWentDown()) << "stays set through the frame";
    // No key press came since the last frame, so this one clears the latch.
    input.beginFrame();
    EXPECT_FALSE(input.backKeyWentDown());
}

}  // namespace
