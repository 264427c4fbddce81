/*
 * Turns presses and releases on a full-screen card into a single outcome and draws the card from
 * back to front. A press stores its pointer and what it hit, and the matching release compares
 * that with what lies under it now. Once an outcome is set, finished() makes drawing and input do
 * nothing.
 */
#include "engine/render/HouseAdOverlay.h"

#include <utility>

#include "engine/core/Screen.h"
#include "engine/render/OverlayDrawing.h"

namespace engine {
namespace {

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kDark{0x2b / 255.0f, 0x2b / 255.0f, 0x2b / 255.0f, 1.0f};
constexpr float kTextWidth = 1000.0f;
// What a tall or wide screen shows beyond the card: the card's sky above
// and its meadow below, out to every edge.
constexpr Color kSky{0x6f / 255.0f, 0xc1 / 255.0f, 0xee / 255.0f, 1.0f};
constexpr Color kMeadow{0x7c / 255.0f, 0xc3 / 255.0f, 0x5a / 255.0f, 1.0f};
// Full width but half the height, since sky and meadow each cover one half. With a visible height
// of 2400, the sky would be 1200 high and centred at y = 600.
constexpr Vec2 kBeyondHalf{kMostVisibleWidth, kMostVisibleHeight * 0.5f};

}  // namespace

HouseAdOverlay::HouseAdOverlay(std::string cardSprite) : cardSprite_(std::move(cardSprite)) {}

void HouseAdOverlay::advance(double realSeconds) {
    // Negative steps and NaN fail this test, so elapsed_ never runs backwards and a shown close
    // button stays shown.
    if (realSeconds > 0.0) elapsed_ += realSeconds;
}

void HouseAdOverlay::appendDrawItems(DrawList& list) const {
    if (finished()) return;
    list.push_back(overlayPicture("", {0.0f, kBeyondHalf.y * 0.5f}, kBeyondHalf, kSky));
    list.push_back(overlayPicture("", {0.0f, -kBeyondHalf.y * 0.5f}, kBeyondHalf, kMeadow));
    list.push_back(overlayPicture(cardSprite_, Vec2{0.0f}, kCardSize, kWhite));
    list.push_back(overlayLabel(kTitle, {0.0f, 560.0f}, {kTextWidth, 200.0f}, 160.0f, kWhite, true));
    list.push_back(overlayLabel(kLine, {0.0f, 400.0f}, {kTextWidth, 100.0f}, 64.0f, kWhite, false));
    list.push_back(overlayLabel(kCallToTap, {0.0f, -640.0f}, {kTextWidth, 120.0f}, 72.0f, kDark, true));
    if (closeShown()) list.push_back(overlayPicture(kCloseSprite, kCloseCentre, kCloseSize, kWhite));
}

HouseAdOverlay::Target HouseAdOverlay::targetAt(Vec2 position) const {
    // Tested first because the button lies on the card. Before the delay the same spot counts as
    // Card, so a press at 1.9 s released there at 2.1 s matches nothing and has no effect.
    if (closeShown() && rectContains(kCloseCentre, kCloseTapSize, position)) return Target::Close;
    // The card fills the screen, letterbox bars included.
    return Target::Card;
}

bool HouseAdOverlay::takePointer(const PointerEvent& event) {
    if (finished()) return false;
    if (event.kind == PointerEvent::Kind::Press) {
        // A second finger while one is down is taken and ignored.
        if (tapTarget_ == Target::None) {
            tapPointer_ = event.pointer;
            tapTarget_ = targetAt(event.position);
        }
        return true;
    }
    if (event.pointer != tapPointer_ || tapTarget_ == Target::None) return true;
    // Cleared before the comparison, so a release on another target cancels the tap and the next
    // press starts afresh.
    const Target pressed = std::exchange(tapTarget_, Target::None);
    if (pressed != targetAt(event.position)) return true;
    outcome_ = pressed == Target::Close ? Outcome::Closed : Outcome::Clicked;
    return true;
}

bool HouseAdOverlay::takeBackKey() {
    if (finished()) return false;
    outcome_ = Outcome::Closed;
    return true;
}

}  // namespace engine
