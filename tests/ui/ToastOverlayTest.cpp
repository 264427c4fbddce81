// The toast: its fades and length, its look, taps passing through, and a
// newer toast replacing an older one.
#include "engine/render/ToastOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using engine::DrawItem;
using engine::DrawList;
using engine::OverlayStack;
using engine::PointerEvent;
using engine::ToastOverlay;
using engine::Vec2;

// Collects the stack's items in a fresh list, so the tests can check them by index; an overlay
// lower in the stack comes earlier in it.
DrawList drawn(const OverlayStack& stack) {
    DrawList list;
    stack.appendDrawItems(list);
    return list;
}

// Both fades last 0.2 s. Rising, 0.1 s gives 0.1 / 0.2 = 0.5; falling, the time left counts, so
// 1.9 s of 2.0 gives 0.5 again and 1.99 s gives 0.01 / 0.2 = 0.05.
TEST(ToastOverlayTest, FadesInStaysAndFadesOutOverItsLength) {
    struct Moment {
        double at;
        float opacity;
    };
    ToastOverlay toast("Hello", 2.0);
    double now = 0.0;
    for (const Moment m : {Moment{0.0, 0.0f}, Moment{0.1, 0.5f}, Moment{0.2, 1.0f}, Moment{1.0, 1.0f},
                           Moment{1.9, 0.5f}, Moment{1.99, 0.05f}}) {
        // advance takes a step, not a clock time, so each moment is turned into the difference
        // from the last. The first step is zero and checks the toast before any time has passed.
        toast.advance(m.at - now);
        now = m.at;
        EXPECT_NEAR(toast.opacity(), m.opacity, 1e-4) << "at " << m.at << " s";
        EXPECT_FALSE(toast.finished()) << "at " << m.at << " s";
    }
    toast.advance(0.01);
    EXPECT_TRUE(toast.finished());
    EXPECT_EQ(toast.opacity(), 0.0f);
}

TEST(ToastOverlayTest, DrawsWhiteTextOverThePillNearTheTopAtItsOpacity) {
    ToastOverlay toast("Copied", 3.0);
    DrawList list;
    toast.appendDrawItems(list);
    // A toast with zero opacity adds no items at all, so the same list can be reused below and
    // still hold just the two from the second call.
    EXPECT_TRUE(list.empty()) << "fully transparent at its first moment";

    toast.advance(0.1);
    toast.appendDrawItems(list);
    ASSERT_EQ(list.size(), 2u);
    const DrawItem& pill = list[0];
    EXPECT_EQ(pill.kind, DrawItem::Kind::Picture);
    EXPECT_EQ(pill.sprite, "toast");
    EXPECT_EQ(pill.size, (Vec2{600.0f, 120.0f}));
    // Corners 0 and 2 are opposite ones: x from -300 to 300 and y from 820 to 940 give the 600 x
    // 120 size, centred on (0, 880).
    EXPECT_EQ(pill.corners[0], (Vec2{-300.0f, 820.0f}));
    EXPECT_EQ(pill.corners[2], (Vec2{300.0f, 940.0f}));
    EXPECT_NEAR(pill.color.a, 0.5f, 1e-4);

    const DrawItem& label = list[1];
    EXPECT_EQ(label.kind, DrawItem::Kind::Label);
    EXPECT_EQ(label.text, "Copied");
    EXPECT_EQ(label.color.r, 1.0f);
    EXPECT_EQ(label.color.b, 1.0f);
    EXPECT_NEAR(label.color.a, 0.5f, 1e-4);
    for (const Vec2& corner : label.corners) {
        EXPECT_TRUE(std::abs(corner.x) <= 300.0f && corner.y >= 820.0f && corner.y <= 940.0f)
            << "the text stays on the pill";
    }
}

TEST(ToastOverlayTest, TapsReachTheGame) {
    OverlayStack stack;
    engine::showToast(stack, "Hello", 2.0);
    // At 0.5 s the fade in is over, so the taps land on a fully visible toast and must still come
    // through the filter.
    stack.advance(0.5);
    const std::vector<PointerEvent> taps{{PointerEvent::Kind::Press, 0, ToastOverlay::kCentre},
                                         {PointerEvent::Kind::Release, 0, ToastOverlay::kCentre}};
    EXPECT_EQ(stack.filter(taps).size(), 2u);
}

// Stands for another overlay (a card) under the toasts.
class Other final : public engine::Overlay {
public:
    void advance(double) override {}
    void appendDrawItems(DrawList& list) const override { list.push_back(DrawItem{}); }
    bool finished() const override { return false; }
};

TEST(ToastOverlayTest, ANewerToastReplacesAnOlderOneAndLeavesOtherOverlays) {
    OverlayStack stack;
    engine::showToast(stack, "first", 3.5);
    stack.push(std::make_shared<Other>());
    engine::showToast(stack, "second", 3.5);
    EXPECT_EQ(stack.size(), 2u);

    stack.advance(1.0);
    const DrawList list = drawn(stack);
    // One item from the other overlay, then the new toast's pill and text; a leftover first toast
    // would add two more.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].sprite, "") << "the other overlay stays, under the new toast";
    EXPECT_EQ(list[2].text, "second");

    // 1.0 + 2.5 reaches the 3.5 s length exactly. The other overlay never finishes, so it is the
    // one that remains.
    stack.advance(2.5);
    EXPECT_EQ(stack.size(), 1u) << "the toast is dropped after its length";
}

TEST(ToastOverlayTest, BadLengthsEndAtOnceOrAreCapped) {
    // These toasts are finished as soon as they are built, with no call to advance.
    for (const double seconds : {-1.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(ToastOverlay("x", seconds).finished()) << seconds;
    }
    // An endless length is cut to kMaxSeconds: still running half a second before it, finished on
    // reaching it.
    ToastOverlay forever("x", std::numeric_limits<double>::infinity());
    forever.advance(ToastOverlay::kMaxSeconds - 0.5);
    EXPECT_FALSE(forever.finished());
    forever.advance(0.5);
    EXPECT_TRUE(forever.finished());
}

}  // namespace
