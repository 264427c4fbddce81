/*
 * Plays interstitial ads from a script, as a small state machine for each ad. Loading and showing
 * change an ad's state and queue an event, and deliverEvents later hands the queue to the
 * listeners, so a loaded ad can be shown only after a delivery. Handles are one-based positions in
 * ads_, which never shrinks, so a destroyed ad keeps its slot and its handle still finds it.
 */
#include "engine/services/ScriptedAdvertising.h"

#include <utility>

namespace engine {

void ScriptedAdvertising::initialize(std::string_view identifier) {
    initializedWith_.emplace_back(identifier);
}

AdRequest ScriptedAdvertising::buildRequest() {
    return AdRequest{++requestsBuilt_};
}

Interstitial ScriptedAdvertising::createInterstitial(std::string_view adUnitId) {
    Ad ad;
    // Ids start at 1 because find takes 0 as no ad: the first ad gets id 1 and sits at ads_[0].
    ad.handle = Interstitial{ads_.size() + 1};
    ad.adUnitId = std::string(adUnitId);
    ads_.push_back(std::move(ad));
    return ads_.back().handle;
}

void ScriptedAdvertising::load(Interstitial handle, const AdRequest& request) {
    Ad* ad = find(handle);
    // An ad in any other state may load again; a Loaded one goes back to Loading and cannot be
    // shown until the next delivery.
    if (ad == nullptr || ad->state == State::Destroyed) return;
    ad->loadedWith.push_back(request.serial);
    ad->state = State::Loading;
    Outcome outcome = succeed();
    if (!script_.empty()) {
        outcome = std::move(script_.front());
        script_.pop_front();
    }
    switch (outcome.kind) {
        case Outcome::Kind::Succeed:
            queue_.push_back({handle, AdEvent::Loaded, {}});
            break;
        case Outcome::Kind::Fail:
            queue_.push_back({handle, AdEvent::FailedToLoad, std::move(outcome.message)});
            break;
        case Outcome::Kind::NeverFinish:
            // With nothing queued, the ad stays in Loading until it is loaded again or destroyed.
            break;
    }
}

bool ScriptedAdvertising::isLoaded(Interstitial handle) const {
    const Ad* ad = find(handle);
    return ad != nullptr && ad->state == State::Loaded;
}

void ScriptedAdvertising::show(Interstitial handle) {
    Ad* ad = find(handle);
    if (ad == nullptr || ad->state != State::Loaded) return;
    ad->state = State::Shown;
    ++shows_;
    queue_.push_back({handle, AdEvent::Opening, {}});
}

void ScriptedAdvertising::destroy(Interstitial handle) {
    if (Ad* ad = find(handle)) ad->state = State::Destroyed;
}

AdListenerId ScriptedAdvertising::attach(Interstitial handle, InterstitialListener listener) {
    Ad* ad = find(handle);
    if (ad == nullptr) return 0;
    ++ad->listeners;
    return listeners_.attach(handle, std::move(listener));
}

void ScriptedAdvertising::detach(Interstitial handle, AdListenerId listener) {
    // The count follows what listeners_ reports, so a refused detach leaves it unchanged.
    if (!listeners_.detach(handle, listener)) return;
    if (Ad* ad = find(handle)) --ad->listeners;
}

void ScriptedAdvertising::deliverEvents() {
    std::vector<Queued> due;
    // Events that handlers queue during this pass land in the emptied queue_ and wait for the next
    // call, so a handler that reloads on failure cannot keep this loop running.
    due.swap(queue_);
    for (const Queued& queued : due) {
        // Handlers may make new ads (growing ads_), so nothing found here is
        // kept across a delivery.
        Ad* ad = find(queued.ad);
        if (ad == nullptr || ad->state == State::Destroyed) continue;
        // Only a Loading ad changes state, though the event is delivered either way.
        if (queued.event == AdEvent::Loaded && ad->state == State::Loading) ad->state = State::Loaded;
        if (queued.event == AdEvent::FailedToLoad && ad->state == State::Loading) ad->state = State::Failed;
        listeners_.deliver(queued.ad, queued.event, AdEventArgs{queued.message});
    }
}

void ScriptedAdvertising::script(std::vector<Outcome> outcomes) {
    for (Outcome& outcome : outcomes) script_.push_back(std::move(outcome));
}

void ScriptedAdvertising::closeShownAd() {
    queueForShown(AdEvent::Closed);
}

void ScriptedAdvertising::clickShownAd() {
    queueForShown(AdEvent::LeavingApplication);
}

void ScriptedAdvertising::queueForShown(AdEvent event) {
    // The newest shown ad is taken. Closing changes its state at once, so a second close does not
    // queue another event for it, while a click leaves it shown.
    for (auto it = ads_.rbegin(); it != ads_.rend(); ++it) {
        if (it->state == State::Shown) {
            queue_.push_back({it->handle, event, {}});
            if (event == AdEvent::Closed) it->state = State::Closed;
            return;
        }
    }
}

ScriptedAdvertising::Ad* ScriptedAdvertising::find(Interstitial handle) {
    if (handle.id == 0 || handle.id > ads_.size()) return nullptr;
    return &ads_[handle.id - 1];
}

const ScriptedAdvertising::Ad* ScriptedAdvertising::find(Interstitial handle) const {
    if (handle.id == 0 || handle.id > ads_.size()) return nullptr;
    return &ads_[handle.id - 1];
}

}  // namespace engine
