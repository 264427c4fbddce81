/*
 * Fits the canvas into a window with one uniform scale and derives the visible and safe areas from
 * it. The constructor computes everything once; the conversions then use only the stored scale and
 * origin, so toCanvas() and toWindow() undo each other.
 */
#include "engine/ui/Letterbox.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Check.h"

namespace engine {

Letterbox::Letterbox(int windowWidth, int windowHeight, WindowInsets insets) {
    KELVORA_CHECK(windowWidth > 0 && windowHeight > 0, "a letterbox needs a window of positive size, not " +
                                                           std::to_string(windowWidth) + " x " +
                                                           std::to_string(windowHeight) + " pixels");
    const Vec2 window(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    // The tighter axis decides. A window twice the canvas's width and three times its height gets
    // scale 2, and the spare canvas height in pixels is split evenly above and below.
    scale_ = std::min(window.x / kCanvasWidth, window.y / kCanvasHeight);
    origin_ = (window - Vec2(kCanvasWidth, kCanvasHeight) * scale_) * 0.5f;

    const Vec2 windowHalf = window / scale_ * 0.5f;
    const Vec2 visibleHalf = glm::min(windowHalf, Vec2(kMostVisibleWidth, kMostVisibleHeight) * 0.5f);
    visible_ = {-visibleHalf, visibleHalf};
    // Each inset is measured from the window's edge, which a bar may put
    // beyond the visible area's.
    const Vec2 lowInset(insets.left, insets.bottom);
    const Vec2 highInset(insets.right, insets.top);
    // Negative insets count as 0. With a window half-width of 500, a visible one of 480 and scale
    // 2, a left inset of 60 pixels puts the edge at -470, while 10 pixels would give -495 and
    // leaves it at -480.
    safe_.min = glm::max(visible_.min, -windowHalf + glm::max(lowInset, Vec2(0.0f)) / scale_);
    safe_.max = glm::min(visible_.max, windowHalf - glm::max(highInset, Vec2(0.0f)) / scale_);
    // Insets that meet leave a safe area of no size where they meet.
    const Vec2 middle = (safe_.min + safe_.max) * 0.5f;
    // Changes nothing unless the edges have crossed.
    safe_.min = glm::min(safe_.min, middle);
    safe_.max = glm::max(safe_.max, middle);
}

int Letterbox::canvasPixelWidth() const {
    return static_cast<int>(std::lround(kCanvasWidth * scale_));
}

int Letterbox::canvasPixelHeight() const {
    return static_cast<int>(std::lround(kCanvasHeight * scale_));
}

void Letterbox::describe(Screen& screen) const {
    screen.width = canvasPixelWidth();
    screen.height = canvasPixelHeight();
    screen.visible = visible_;
    screen.safe = safe_;
}

Vec2 Letterbox::toCanvas(Vec2 windowPoint) const {
    const Vec2 fromCorner = (windowPoint - origin_) / scale_;
    // Moves the origin from the corner to the centre and flips y.
    return {fromCorner.x - kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - fromCorner.y};
}

Vec2 Letterbox::toWindow(Vec2 canvasPoint) const {
    const Vec2 fromCorner(canvasPoint.x + kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - canvasPoint.y);
    return origin_ + fromCorner * scale_;
}

}  // namespace engine
