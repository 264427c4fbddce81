#include "engine/ui/Letterbox.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Check.h"
#include "engine/core/Screen.h"

namespace engine {

Letterbox::Letterbox(int windowWidth, int windowHeight) {
    KELVORA_CHECK(windowWidth > 0 && windowHeight > 0, "a letterbox needs a window of positive size, not " +
                                                           std::to_string(windowWidth) + " x " +
                                                           std::to_string(windowHeight) + " pixels");
    const Vec2 window(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    scale_ = std::min(window.x / kCanvasWidth, window.y / kCanvasHeight);
    origin_ = (window - Vec2(kCanvasWidth, kCanvasHeight) * scale_) * 0.5f;
}

int Letterbox::canvasPixelWidth() const {
    return static_cast<int>(std::lround(kCanvasWidth * scale_));
}

int Letterbox::canvasPixelHeight() const {
    return static_cast<int>(std::lround(kCanvasHeight * scale_));
}

Vec2 Letterbox::toCanvas(Vec2 windowPoint) const {
    const Vec2 fromCorner = (windowPoint - origin_) / scale_;
    return {fromCorner.x - kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - fromCorner.y};
}

Vec2 Letterbox::toWindow(Vec2 canvasPoint) const {
    const Vec2 fromCorner(canvasPoint.x + kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - canvasPoint.y);
    return origin_ + fromCorner * scale_;
}

}  // namespace engine
