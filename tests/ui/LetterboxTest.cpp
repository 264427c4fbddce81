#include "engine/ui/Letterbox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Check.h"

namespace engine {
namespace {

TEST(Letterbox, FitsTheCanvasCentredInAnyWindow) {
    struct Case {
        int width, height;
        float scale;
        Vec2 origin;
    };
    const Case cases[] = {
        {1080, 1920, 1.0f, {0, 0}},           // the canvas itself
        {540, 960, 0.5f, {0, 0}},             // same shape, smaller
        {2160, 1920, 1.0f, {540, 0}},         // wide: bars left and right
        {1080, 2400, 1.0f, {0, 240}},         // tall: bars top and bottom
        {1920, 1080, 0.5625f, {656.25f, 0}},  // a landscape desktop window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const Letterbox box(c.width, c.height);
        EXPECT_FLOAT_EQ(box.pixelsPerLayoutUnit(), c.scale);
        EXPECT_FLOAT_EQ(box.canvasOrigin().x, c.origin.x);
        EXPECT_FLOAT_EQ(box.canvasOrigin().y, c.origin.y);

        const Vec2 window(static_cast<float>(c.width), static_cast<float>(c.height));
        const Vec2 centre = box.toCanvas(window * 0.5f);
        EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
        // The canvas's top-left corner (y up) is the canvas area's first pixel
        // corner (y down).
        const Vec2 topLeft = box.toWindow({-540, 960});
        EXPECT_NEAR(topLeft.x, c.origin.x, 1e-3f);
        EXPECT_NEAR(topLeft.y, c.origin.y, 1e-3f);
        const Vec2 inBar = box.toCanvas({0, 0});
        EXPECT_LE(inBar.x, -540.0f + 1e-3f);
        EXPECT_GE(inBar.y, 960.0f - 1e-3f);

        const Vec2 point{123.5f, -456.25f};
        const Vec2 back = box.toCanvas(box.toWindow(point));
        EXPECT_NEAR(back.x, point.x, 1e-3f);
        EXPECT_NEAR(back.y, point.y, 1e-3f);
    }
}

// The screen the game lays itself out for: the canvas area in whole pixels,
// of the canvas's own shape however tall or wide the window is.
TEST(Letterbox, TheCanvasAreaKeepsTheCanvasShapeInAnyWindow) {
    struct Case {
        int width, height;
        int canvasWidth, canvasHeight;
    };
    const Case cases[] = {
        {540, 960, 540, 960},     // the canvas's shape
        {390, 844, 390, 693},     // a tall phone: bars top and bottom
        {1920, 1080, 608, 1080},  // a landscape desktop window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const Letterbox box(c.width, c.height);
        EXPECT_EQ(box.canvasPixelWidth(), c.canvasWidth);
        EXPECT_EQ(box.canvasPixelHeight(), c.canvasHeight);
    }
}

// A window of any portrait shape from 4:3 to 22:9 is shown to its edges: the
// canvas keeps its layout and the window shows more of it on its longer
// axis. Past that range the visible area stops and bars take the rest. A
// tap on a window edge lands on the visible area's edge.
TEST(Letterbox, TheVisibleAreaReachesTheWindowsEdgesFrom4By3To22By9) {
    struct Case {
        const char* shape;
        int width, height;
        Vec2 visibleHalf;
    };
    const Case cases[] = {
        {"9:16", 540, 960, {540, 960}},
        {"4:3 tablet", 768, 1024, {720, 960}},
        {"19.5:9 phone", 390, 844, {540, 1168.6154f}},
        {"20:9 phone", 360, 800, {540, 1200}},
        {"22:9 phone", 1080, 2640, {540, 1320}},
        {"taller than 22:9", 600, 1800, {540, 1320}},
        {"square", 1000, 1000, {720, 960}},
        {"landscape", 1920, 1080, {720, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const Letterbox box(c.width, c.height);
        const LayoutRect& shown = box.visibleRect();
        EXPECT_NEAR(shown.max.x, c.visibleHalf.x, 1e-2f);
        EXPECT_NEAR(shown.max.y, c.visibleHalf.y, 1e-2f);
        EXPECT_NEAR(shown.min.x, -c.visibleHalf.x, 1e-2f);
        EXPECT_NEAR(shown.min.y, -c.visibleHalf.y, 1e-2f);
        // No insets: the safe area is all that shows.
        EXPECT_EQ(box.safeRect(), shown);

        const Vec2 window(static_cast<float>(c.width), static_cast<float>(c.height));
        const Vec2 topLeft = box.toWindow({shown.min.x, shown.max.y});
        const Vec2 bottomRight = box.toWindow({shown.max.x, shown.min.y});
        const Vec2 bars = (window - (bottomRight - topLeft)) * 0.5f;
        EXPECT_NEAR(topLeft.x, bars.x, 1e-2f);
        EXPECT_NEAR(topLeft.y, bars.y, 1e-2f);
        EXPECT_GE(bars.x, -1e-3f);
        EXPECT_GE(bars.y, -1e-3f);
        // Bars only past the range, and then on one axis.
        const float ratio = window.y / window.x;
        const bool inRange = ratio >= 4.0f / 3.0f - 1e-4f && ratio <= 22.0f / 9.0f + 1e-4f;
        if (inRange) {
            EXPECT_LT(std::max(bars.x, bars.y), 0.5f);
        }
        EXPECT_LT(std::min(bars.x, bars.y), 0.5f);

        // The pixels at the window's corners, where the visible area is the
        // window, are taps on the visible area's corners.
        if (!inRange) continue;
        const Vec2 first = box.toCanvas({0.5f, 0.5f});
        const Vec2 last = box.toCanvas(window - Vec2(0.5f));
        const float half = 0.5f / box.pixelsPerLayoutUnit();
        EXPECT_NEAR(first.x, shown.min.x + half, 1e-2f);
        EXPECT_NEAR(first.y, shown.max.y - half, 1e-2f);
        EXPECT_NEAR(last.x, shown.max.x - half, 1e-2f);
        EXPECT_NEAR(last.y, shown.min.y + half, 1e-2f);
    }
}

// Insets are measured from the window's edges: a notch over a window that
// the visible area fills cuts into it; one over a bar cuts into it only as
// far as it reaches past the bar. Insets that meet leave no area.
TEST(Letterbox, TheSafeAreaIsWhatTheInsetsLeaveOfTheVisibleArea) {
    struct Case {
        const char* what;
        int width, height;
        WindowInsets insets;
        LayoutRect safe;
    };
    // 390 x 844 at 390 / 1080 pixels per unit: 1 pixel is 2.7692 units.
    constexpr float kUnit = 1080.0f / 390.0f;
    const Case cases[] = {
        {"a phone's notch and home bar",
         390,
         844,
         {47, 0, 34, 0},
         {{-540, -1168.6154f + 34 * kUnit}, {540, 1168.6154f - 47 * kUnit}}},
        {"rounded corners at the sides",
         390,
         844,
         {0, 12, 0, 20},
         {{-540 + 20 * kUnit, -1168.6154f}, {540 - 12 * kUnit, 1168.6154f}}},
        // 540 x 1330 shows 2640 of its 2660 units' height: bars of 5 px.
        {"a notch within the bar", 540, 1330, {3, 0, 0, 0}, {{-540, -1320}, {540, 1320}}},
        {"a notch past the bar", 540, 1330, {20, 0, 0, 0}, {{-540, -1320}, {540, 1290}}},
        {"insets that meet", 540, 960, {600, 0, 600, 0}, {{-540, 0}, {540, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LayoutRect safe = Letterbox(c.width, c.height, c.insets).safeRect();
        EXPECT_NEAR(safe.min.x, c.safe.min.x, 1e-2f);
        EXPECT_NEAR(safe.min.y, c.safe.min.y, 1e-2f);
        EXPECT_NEAR(safe.max.x, c.safe.max.x, 1e-2f);
        EXPECT_NEAR(safe.max.y, c.safe.max.y, 1e-2f);
    }
}

// What a runner hands the game: the canvas area it scales its background
// for, and the rectangles its buttons keep to.
TEST(Letterbox, DescribesTheScreen) {
    Screen screen;
    screen.halfTurn = true;
    const Letterbox box(390, 844, {47, 0, 34, 0});
    box.describe(screen);
    EXPECT_EQ(screen.width, 390);
    EXPECT_EQ(screen.height, 693);
    EXPECT_EQ(screen.visible, box.visibleRect());
    EXPECT_EQ(screen.safe, box.safeRect());
    EXPECT_TRUE(screen.halfTurn);
}

TEST(Letterbox, AWindowWithoutAreaIsRefused) {
    EXPECT_THROW(Letterbox(0, 1920), EngineError);
    EXPECT_THROW(Letterbox(1080, -1), EngineError);
}

}  // namespace
}  // namespace engine
