// The full-screen card of a house interstitial: the card's picture over the
// whole canvas, the game's name, a line about it and a call to tap, and a
// close button in the top right corner that appears after kCloseDelay seconds
// on screen. While it is up it takes every tap and the back key, so the game
// beneath never reacts.
//
// The card only records what the player did (closed it, or tapped it to get
// the game) and is then finished; its provider reads outcome() and reports.
//
// Layout for the card's picture (layout units, origin at the centre, y up):
// white title at y = 560 and white line at y = 400 need a darker area behind
// them; the dark call to tap at y = -640 sits on a light (gold) button.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Overlay.h"

namespace engine {

class HouseAdOverlay final : public Overlay {
public:
    enum class Outcome { None, Closed, Clicked };

    static constexpr double kCloseDelay = 2.0;
    static constexpr Vec2 kCardSize{1080.0f, 1920.0f};
    static constexpr Vec2 kCloseCentre{460.0f, 880.0f};
    static constexpr Vec2 kCloseSize{100.0f, 100.0f};
    // The close picture is smaller than a comfortable finger; its tap area is
    // not.
    static constexpr Vec2 kCloseTapSize{140.0f, 140.0f};
    static constexpr const char* kCloseSprite = "house_ad_close";
    static constexpr const char* kTitle = "Kelvora";
    static constexpr const char* kLine = "Send your flock. Push. Win.";
    static constexpr const char* kCallToTap = "Tap to get it";

    explicit HouseAdOverlay(std::string cardSprite);

    void advance(double realSeconds) override;
    void appendDrawItems(DrawList& list) const override;
    // Every press and release while the card is up. A tap acts on release,
    // when it began and ended on the same thing: the close button (once
    // shown) or the rest of the card.
    bool takePointer(const PointerEvent& event) override;
    // The back key closes the card, close button shown or not, as a phone's
    // back key closes an interstitial.
    bool takeBackKey() override;
    bool finished() const override { return outcome_ != Outcome::None || dismissed_; }

    bool closeShown() const { return elapsed_ >= kCloseDelay; }
    Outcome outcome() const { return outcome_; }
    // Off the screen at once with no outcome (its ad was destroyed).
    void dismiss() { dismissed_ = true; }

private:
    enum class Target { None, Close, Card };
    Target targetAt(Vec2 position) const;

    std::string cardSprite_;
    double elapsed_ = 0.0;
    Outcome outcome_ = Outcome::None;
    bool dismissed_ = false;
    // The pointer whose press started the tap under way, and what it hit.
    int tapPointer_ = 0;
    Target tapTarget_ = Target::None;
};

}  // namespace engine
