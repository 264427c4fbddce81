/*
 * Adds up real seconds to at most the toast's length, and derives both the opacity and the
 * finished state from that one sum.
 */
#include "engine/render/ToastOverlay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/render/OverlayDrawing.h"

namespace engine {

// NaN is tested apart because it fails every comparison, so clamp would hand it straight through.
ToastOverlay::ToastOverlay(std::string text, double seconds)
    : text_(std::move(text)), seconds_(std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, kMaxSeconds)) {}

void ToastOverlay::advance(double realSeconds) {
    if (realSeconds > 0.0) elapsed_ = std::min(elapsed_ + realSeconds, seconds_);
}

// The lower ramp wins, so a toast shorter than 0.4 s never turns fully opaque: one of 0.2 s peaks
// at 0.5 after 0.1 s.
float ToastOverlay::opacity() const {
    const double in = elapsed_ / kFadeSeconds;
    const double out = (seconds_ - elapsed_) / kFadeSeconds;
    return static_cast<float>(std::clamp(std::min({1.0, in, out}), 0.0, 1.0));
}

void ToastOverlay::appendDrawItems(DrawList& list) const {
    const float alpha = opacity();
    if (alpha <= 0.0f) return;
    // The picture carries the pill's own dark, translucent look; the tint
    // only fades it.
    list.push_back(overlayPicture("toast", kCentre, kPillSize, Color{1.0f, 1.0f, 1.0f, alpha}));
    const Vec2 textBox{kPillSize.x - 40.0f, kPillSize.y};
    list.push_back(overlayLabel(text_, kCentre, textBox, kFontSize, Color{1.0f, 1.0f, 1.0f, alpha}, false));
}

void showToast(OverlayStack& overlays, std::string text, double seconds) {
    // Removal comes before the push, or the new toast would match too.
    overlays.removeIf([](const Overlay& o) { return dynamic_cast<const ToastOverlay*>(&o) != nullptr; });
    overlays.push(std::make_shared<ToastOverlay>(std::move(text), seconds));
}

}  // namespace engine
