// How the canvas sits in a window: scaled uniformly to fit and centred. The
// window shows more of the layout than the canvas on its longer axis, up to
// the most visible size (Screen.h); past that, bars.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Screen.h"

namespace engine {

// How far in from each window edge the platform draws over the page (a
// notch, rounded corners, a home bar), in window pixels.
struct WindowInsets {
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
};

// Window coordinates are pixels from the window's top-left corner, y down;
// canvas coordinates are layout units from the canvas centre, y up. Both are
// continuous, so a pixel's centre is (column + 0.5, row + 0.5). One mapping
// serves drawing and tapping on every backend: a window point beyond the
// canvas maps to a canvas point outside it.
class Letterbox {
public:
    // Throws EngineError unless both sizes are positive (a minimised window
    // has none: keep the last mapping instead). Insets larger than the
    // window leave a safe area of no size at the visible area's middle.
    Letterbox(int windowWidth, int windowHeight, WindowInsets insets = {});

    float pixelsPerLayoutUnit() const { return scale_; }
    // Top-left corner of the canvas area, in window pixels.
    Vec2 canvasOrigin() const { return origin_; }

    // The canvas area's size in whole pixels: the screen the game lays its
    // scaled background out for, of the canvas's shape in any window.
    int canvasPixelWidth() const;
    int canvasPixelHeight() const;

    // The part of the layout the window shows: the whole window up to the
    // most visible size on each axis, and always the whole canvas.
    const LayoutRect& visibleRect() const { return visible_; }
    // The visible part that the insets leave uncovered.
    const LayoutRect& safeRect() const { return safe_; }
    // The screen's size and rectangles as this mapping sees them; the
    // screen's other fields stay.
    void describe(Screen& screen) const;

    Vec2 toCanvas(Vec2 windowPoint) const;
    Vec2 toWindow(Vec2 canvasPoint) const;

private:
    float scale_;
    Vec2 origin_;
    LayoutRect visible_;
    LayoutRect safe_;
};

}  // namespace engine
