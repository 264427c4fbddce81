// The one object that talks to the advertising service: keeps one
// interstitial loading in the background, shows it on the way back to the
// home screen, and carries the rate-us and share buttons. Rating can only
// open the store where the game runs on Android: elsewhere the rate button
// is hidden when the manager is created, before its row is arranged
// (ButtonRow).
//
// The service's events are handed over in this object's frame hook, so they
// reach the handlers on the main thread, between frames' other work.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"
#include "engine/services/Advertising.h"

namespace engine {
class TypeRegistry;
}

//
// The manager created last is the world's (world.service<AdmobManager>()).
// The ad unit and the store page come from the world's GameConfig.
class AdmobManager : public engine::Behaviour {
private:
    // The current interstitial; none before start-up.
    engine::Interstitial interstitial;

    // Built once at creation, used for every load.
    engine::AdRequest adRequest;
    std::string adUnitIdInterstitial;
    // The handlers attached by AdEventsSubscribe, to the start-up
    // interstitial only.
    engine::AdListenerId adEvents_ = 0;

    bool ratingOpensTheStore() const;

public:
    engine::ObjectRef rateButton;  // from the scene; none leaves nothing to hide

    // For reports of the game's state (the headless runner's snapshot).
    engine::Interstitial currentInterstitial() const { return interstitial; }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

    void SetAdID(std::string adId);
    void RequestInterstitial();
    void AdEventsSubscribe();

    void HandleOnAdLoadedInterstitial(engine::Interstitial sender, const engine::AdEventArgs& args);
    void HandleOnAdFailedToLoadInterstitial(engine::Interstitial sender, const engine::AdEventArgs& args);
    void HandleOnAdOpeningInterstitial(engine::Interstitial sender, const engine::AdEventArgs& args);
    void HandleOnAdClosedInterstitial(engine::Interstitial sender, const engine::AdEventArgs& args);
    void HandleOnAdLeavingApplicationInterstitial(engine::Interstitial sender, const engine::AdEventArgs& args);

    void ShowInterstitial();
    void RateUsButton();
    void ShareUs();

    static void registerType(engine::TypeRegistry& registry);
};
