/*
 * Opens and closes a card and swells its help button until the first opening is recorded in the
 * settings. The stored flag is read once at start into seen_, which then decides whether each
 * update may start a pulse. Open sets the flag, ends the pulse and shows the card; Close and the
 * back key only hide it.
 */
#include "game/ui/HowToCard.h"

#include <cmath>
#include <numbers>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/SettingsStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/world/World.h"
#include "game/match/GameController.h"
#include "game/services/AdioManager.h"

namespace {

// The settings key: 1 once the card has been opened.
constexpr const char* kSeenKey = "howToSeen";
// One swell and back; small enough to read as an invitation, not an alarm.
constexpr double kPulseSeconds = 1.2;
constexpr float kPulseGrowth = 0.12f;

}  // namespace

void HowToCard::registerType(engine::TypeRegistry& registry) {
    registry.add<HowToCard>("HowToCard")
        .field("helpButton", &HowToCard::helpButton)
        .field("card", &HowToCard::card)
        .method("Open", &HowToCard::Open)
        .method("Close", &HowToCard::Close);
}

void HowToCard::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::keepFirst);
}

void HowToCard::onStart() {
    seen_ = world().settings().getInt(kSeenKey, 0) != 0;
}

void HowToCard::onUpdate() {
    if (seen_ || !helpButton || !helpButton->shown()) return;
    // Each tween is a single swell, so the repeat comes from here: once it ends or is cancelled,
    // the next update starts another.
    if (!world().tweens().isTweening(helpButton)) startPulse();
}

void HowToCard::startPulse() {
    const engine::ObjectRef button = helpButton;
    world().tweens().value(button, 0.0f, 1.0f, kPulseSeconds).onUpdate([button](float t) {
        // The sine is 0 at both ends and 1 halfway, so the scale runs 1, 1.12, 1 and successive
        // pulses join without a jump.
        const float swell = kPulseGrowth * static_cast<float>(std::sin(std::numbers::pi * t));
        if (button) button->setLocalScale(engine::Vec3(1.0f + swell, 1.0f + swell, 1.0f));
    });
}

void HowToCard::stopPulse() {
    if (!helpButton) return;
    world().tweens().cancel(helpButton);
    // A cancelled tween can leave the button partly swollen, so its scale is put back to 1.
    helpButton->setLocalScale(engine::Vec3(1.0f));
}

void HowToCard::Open() {
    if (GameController* match = world().service<GameController>(); match != nullptr && match->adioManager) {
        match->adioManager->SetAudioClip(SoundClip::click);
    }
    if (!seen_) {
        // Set before the pulse stops, so the next update does not start it again.
        seen_ = true;
        stopPulse();
        world().settings().setInt(kSeenKey, 1);
    }
    if (card) card->setActive(true);
}

void HowToCard::Close() {
    if (card) card->setActive(false);
}

bool HowToCard::isOpen() const {
    return card && card->shown();
}

bool HowToCard::isPulsing() const {
    return helpButton && world().tweens().isTweening(helpButton);
}

bool HowToCard::CloseOnBack() {
    // False leaves the back key to the caller.
    if (!isOpen()) return false;
    Close();
    return true;
}
