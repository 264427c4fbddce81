// The how-to card of the home screen and its help button. The button opens
// the card; a tap on the card or the back key closes it. Until the card has
// been opened once (stored under the "howToSeen" setting) the button pulses
// gently, in game time; it never opens the card by itself, so the first tap
// on a mode button still starts a match.
//
// A scene object carries it; the world's instance is its service
// (world.service<HowToCard>()), the first one created. The screens
// controller asks it, before anything else it does with the back key,
// whether the card is open and lets it close the card (CloseOnBack), so a
// back key over the card never opens the exit prompt.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TypeRegistry;
}

class HowToCard : public engine::Behaviour {
public:
    // From the scene.
    engine::ObjectRef helpButton;
    engine::ObjectRef card;

    void onCreate() override;
    void onStart() override;
    // Keeps the pulse going while the card has never been opened; match
    // code may cancel every tween, so a missing pulse is started again here.
    void onUpdate() override;

    // Button handlers.
    void Open();
    void Close();

    bool isOpen() const;
    bool isPulsing() const;
    // Closes the card if it is open; true when it did, so the back key did
    // nothing else.
    bool CloseOnBack();

    static void registerType(engine::TypeRegistry& registry);

private:
    void startPulse();
    void stopPulse();

    bool seen_ = false;
};
