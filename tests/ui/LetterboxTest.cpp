#include "engine/ui/Letterbox.h"

#include <gtest/gtest.h>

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

TEST(Letterbox, AWindowWithoutAreaIsRefused) {
    EXPECT_THROW(Letterbox(0, 1920), EngineError);
    EXPECT_THROW(Letterbox(1080, -1), EngineError);
}

}  // namespace
}  // namespace engine
