// How the canvas sits in a window: scaled uniformly to fit and centred, with
// bars on the two sides or at top and bottom.
#pragma once

#include "engine/core/Math.h"

namespace engine {

// Window coordinates are pixels from the window's top-left corner, y down;
// canvas coordinates are layout units from the canvas centre, y up. Both are
// continuous, so a pixel's centre is (column + 0.5, row + 0.5). A window point
// in a bar maps to a canvas point outside the canvas.
class Letterbox {
public:
    // Throws EngineError unless both sizes are positive (a minimised window
    // has none: keep the last mapping instead).
    Letterbox(int windowWidth, int windowHeight);

    float pixelsPerLayoutUnit() const { return scale_; }
    // Top-left corner of the canvas area, in window pixels.
    Vec2 canvasOrigin() const { return origin_; }

    // The canvas area's size in whole pixels: the screen the game lays itself
    // out for. Given the whole window instead, a layout that scales to the
    // screen's shape would shrink a second time inside the letterbox.
    int canvasPixelWidth() const;
    int canvasPixelHeight() const;

    Vec2 toCanvas(Vec2 windowPoint) const;
    Vec2 toWindow(Vec2 canvasPoint) const;

private:
    float scale_;
    Vec2 origin_;
};

}  // namespace engine
