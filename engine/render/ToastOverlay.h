// A short message at the top of the canvas over a dark pill (picture
// "toast"): it fades in, stays for its length of real time, fades out and is
// finished. It takes no taps. The top band, not the bottom as on a phone:
// portrait games keep their buttons low, in reach of the thumbs, and a pill
// over a button reads as if the button were gone.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Overlay.h"

namespace engine {

class ToastOverlay final : public Overlay {
public:
    static constexpr double kFadeSeconds = 0.2;
    // A bogus length (from a plugin, say) must not leave a message up for
    // good; no toast is meant to stay longer than this.
    static constexpr double kMaxSeconds = 10.0;
    static constexpr Vec2 kPillSize{600.0f, 120.0f};
    // 80 below the canvas's top edge (960), with 20 to spare above the pill.
    static constexpr Vec2 kCentre{0.0f, 880.0f};
    static constexpr float kFontSize = 44.0f;

    // A length that is negative or not a number gives a toast that is
    // finished at once.
    ToastOverlay(std::string text, double seconds);

    void advance(double realSeconds) override;
    void appendDrawItems(DrawList& list) const override;
    bool finished() const override { return elapsed_ >= seconds_; }

    const std::string& text() const { return text_; }
    // 0..1: rises over the first kFadeSeconds, falls over the last.
    float opacity() const;

private:
    std::string text_;
    double seconds_;
    double elapsed_ = 0.0;
};

// Shows a toast, taking any earlier one off the screen first: a newer
// message replaces an older one instead of piling up over it.
void showToast(OverlayStack& overlays, std::string text, double seconds);

}  // namespace engine
