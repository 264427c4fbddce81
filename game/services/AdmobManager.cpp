/*
 * Keeps an interstitial ad requested from the world's advertising service and backs the rate and
 * share buttons. onCreate readies the service and the request that loads use; onStart then goes
 * through SetAdID, which stores the ad unit, requests an interstitial and attaches the handlers.
 * Each frame onUpdate lets the service deliver its events to those handlers, which log them and,
 * after a failed load, ask for a replacement. ShowInterstitial shows the current ad if it has
 * loaded and then requests the next.
 */
#include "game/services/AdmobManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AppServices.h"
#include "engine/world/World.h"
#include "game/services/GameConfig.h"
#include "game/services/PluginWrapper.h"

void AdmobManager::registerType(engine::TypeRegistry& registry) {
    registry.add<AdmobManager>("AdmobManager")
        .field("rateButton", &AdmobManager::rateButton)
        .method("RateUsButton", &AdmobManager::RateUsButton)
        .method("ShareUs", &AdmobManager::ShareUs);
}

void AdmobManager::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::takeOver);
    // The service is initialized before anything else is asked of it; the request built next is
    // kept in adRequest, which RequestInterstitial needs.
    world().ads().initialize(GameConfig::of(world()).adUnitIdInterstitial);
    adRequest = world().ads().buildRequest();
    // A rateButton that is none gives null here and the step is skipped. On Android the button
    // keeps whatever state the scene gave it.
    if (engine::SceneObject* button = rateButton.get(); button != nullptr && !ratingOpensTheStore()) {
        button->setActive(false);
    }
}

void AdmobManager::onStart() {
    SetAdID(GameConfig::of(world()).adUnitIdInterstitial);
}

void AdmobManager::onUpdate() {
    // The handlers run inside this call, so a failed load can replace `interstitial` before it
    // returns.
    world().ads().deliverEvents();
}

void AdmobManager::onDisable() {
    if (!interstitial) return;
    engine::Advertising& ads = world().ads();
    ads.destroy(interstitial);
    // Only the start-up interstitial ever received the handlers; for a later
    // one this detaches nothing.
    ads.detach(interstitial, adEvents_);
}

// The order matters: RequestInterstitial reads the stored id, and AdEventsSubscribe attaches to
// the interstitial that RequestInterstitial has just created.
void AdmobManager::SetAdID(std::string adId) {
    adUnitIdInterstitial = std::move(adId);
    world().log().write("Ad id successfully set");
    world().log().write(adUnitIdInterstitial);
    RequestInterstitial();
    AdEventsSubscribe();
}

void AdmobManager::RequestInterstitial() {
    world().log().write("RequestInterstitial");
    // The previous interstitial is let go, not destroyed: one on screen keeps
    // reporting to the handlers it carries.
    interstitial = world().ads().createInterstitial(adUnitIdInterstitial);
    world().ads().load(interstitial, adRequest);
}

void AdmobManager::AdEventsSubscribe() {
    // The service may keep the handlers past this object's life; each one
    // finds the manager again and does nothing once it is gone.
    const engine::ComponentRef<AdmobManager> self(this);
    // Turns a member function into a callable the service can keep. The weak reference and the
    // member pointer are captured by value, so nothing refers to this function's locals after it
    // returns.
    const auto to = [self](void (AdmobManager::*handler)(engine::Interstitial, const engine::AdEventArgs&)) {
        return [self, handler](engine::Interstitial sender, const engine::AdEventArgs& args) {
            if (AdmobManager* manager = self.get()) (manager->*handler)(sender, args);
        };
    };
    engine::InterstitialListener listener;
    listener.onLoaded = to(&AdmobManager::HandleOnAdLoadedInterstitial);
    listener.onFailedToLoad = to(&AdmobManager::HandleOnAdFailedToLoadInterstitial);
    listener.onOpening = to(&AdmobManager::HandleOnAdOpeningInterstitial);
    listener.onClosed = to(&AdmobManager::HandleOnAdClosedInterstitial);
    listener.onLeavingApplication = to(&AdmobManager::HandleOnAdLeavingApplicationInterstitial);
    // onDisable needs this id to detach the handlers again.
    adEvents_ = world().ads().attach(interstitial, std::move(listener));
}

void AdmobManager::HandleOnAdLoadedInterstitial(engine::Interstitial /*sender*/, const engine::AdEventArgs& /*args*/) {
    world().log().write("OnAdLoaded event received.");
}

void AdmobManager::HandleOnAdFailedToLoadInterstitial(engine::Interstitial /*sender*/,
                                                      const engine::AdEventArgs& args) {
    world().log().write("Interstitial Failed to load: " + args.message);
    // The failed interstitial is not loaded again; a new one is created with the same ad unit and
    // request.
    RequestInterstitial();
}

void AdmobManager::HandleOnAdOpeningInterstitial(engine::Interstitial /*sender*/, const engine::AdEventArgs& /*args*/) {
    world().log().write("AdOpening");
}

void AdmobManager::HandleOnAdClosedInterstitial(engine::Interstitial /*sender*/, const engine::AdEventArgs& /*args*/) {
    world().log().write("AdClosed");
}

void AdmobManager::HandleOnAdLeavingApplicationInterstitial(engine::Interstitial /*sender*/,
                                                            const engine::AdEventArgs& /*args*/) {
    world().log().write("LeavingApplication");
}

// Before start-up this does nothing. Afterwards an ad still loading is not shown, yet it is
// replaced just like a shown one. show() has to come before RequestInterstitial, which overwrites
// `interstitial`.
void AdmobManager::ShowInterstitial() {
    if (!interstitial) return;
    if (world().ads().isLoaded(interstitial)) {
        world().log().write("ShowInterstitial");
        world().ads().show(interstitial);
    }
    RequestInterstitial();
}

bool AdmobManager::ratingOpensTheStore() const {
    // An exact, case-sensitive match. onCreate and RateUsButton both ask here, so the hidden
    // button and the disabled action agree.
    return world().app().operatingSystem() == "Android";
}

void AdmobManager::RateUsButton() {
    if (ratingOpensTheStore()) world().app().openUrl(GameConfig::of(world()).playLink);
}

void AdmobManager::ShareUs() {
    // Without a bridge in the scene there is nobody to share through.
    if (PluginWrapper* plugin = world().service<PluginWrapper>()) plugin->ShareText("Kelvora:", "Download And Play");
}
