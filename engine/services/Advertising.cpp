/*
 * Plays an advertising service from a script, without showing real ads. load takes the next
 * scripted outcome and queues the event that belongs to it; show, closeShownAd and clickShownAd
 * queue theirs as well. Listeners are called from deliverEvents alone, which is also where a
 * loading ad becomes loaded or failed. Ads are not removed from ads_, even when destroyed, because
 * a handle is a position in it.
 */
#include "engine/services/Advertising.h"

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
    // Taken before the ad is added: the first ad gets handle 1 and sits at index 0, which find
    // relies on.
    ad.handle = Interstitial{ads_.size() + 1};
    ad.adUnitId = std::string(adUnitId);
    ads_.push_back(std::move(ad));
    return ads_.back().handle;
}

void ScriptedAdvertising::load(Interstitial handle, const AdRequest& request) {
    Ad* ad = find(handle);
    // Returns before the script is touched, so an ignored load uses up no outcome.
    if (ad == nullptr || ad->state == State::Destroyed) return;
    ad->loadedWith.push_back(request.serial);
    // A load starts over from any other state: an ad that was loaded is not loaded again until its
    // new event is delivered.
    ad->state = State::Loading;
    Outcome outcome = succeed();
    if (!script_.empty()) {
        outcome = std::move(script_.front());
        script_.pop_front();
    }
    switch (outcome.kind) {
        case Outcome::Kind::Succeed:
            queue_.push_back({handle, Event::Loaded, {}});
            break;
        case Outcome::Kind::Fail:
            queue_.push_back({handle, Event::FailedToLoad, std::move(outcome.message)});
            break;
        case Outcome::Kind::NeverFinish:
            // Nothing is queued, so the ad stays in Loading until it is loaded again or destroyed.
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
    // Set at once, so a second show does nothing, while the listeners hear of the opening at the
    // next delivery.
    ad->state = State::Shown;
    ++shows_;
    queue_.push_back({handle, Event::Opening, {}});
}

void ScriptedAdvertising::destroy(Interstitial handle) {
    // Events already queued for the ad are skipped in deliverEvents. Its listeners stay attached
    // until they are detached.
    if (Ad* ad = find(handle)) ad->state = State::Destroyed;
}

AdListenerId ScriptedAdvertising::attach(Interstitial handle, InterstitialListener listener) {
    Ad* ad = find(handle);
    if (ad == nullptr) return 0;
    const AdListenerId id = nextListener_++;
    attached_.push_back({id, handle, std::move(listener)});
    // The ad's own count follows attached_: detach lowers it for each entry it removes.
    ++ad->listeners;
    return id;
}

void ScriptedAdvertising::detach(Interstitial handle, AdListenerId listener) {
    for (auto it = attached_.begin(); it != attached_.end(); ++it) {
        if (it->id == listener && it->ad == handle) {
            attached_.erase(it);
            if (Ad* ad = find(handle)) --ad->listeners;
            // Erasing made the iterator invalid, so the loop must not go on.
            return;
        }
    }
}

void ScriptedAdvertising::deliverEvents() {
    std::vector<Queued> due;
    // Events that handlers cause land in the emptied queue_ and wait for the next call, so the
    // loop below has a fixed end.
    due.swap(queue_);
    for (const Queued& queued : due) {
        // Handlers may make new ads (growing ads_) or detach listeners, so
        // nothing found here is kept across a handler call.
        Ad* ad = find(queued.ad);
        if (ad == nullptr || ad->state == State::Destroyed) continue;
        // Only a loading ad changes. If two loads succeeded and the first event's handler shows
        // the ad, the second event leaves it Shown.
        if (queued.event == Event::Loaded && ad->state == State::Loading) ad->state = State::Loaded;
        if (queued.event == Event::FailedToLoad && ad->state == State::Loading) ad->state = State::Failed;

        // Copied so that a handler can detach itself or others. If one destroys the ad, the rest
        // still hear this event, but the ad's later ones are skipped.
        std::vector<AdEventHandler> handlers;
        for (const Attached& attached : attached_) {
            if (attached.ad != queued.ad) continue;
            const InterstitialListener& l = attached.listener;
            switch (queued.event) {
                case Event::Loaded:
                    handlers.push_back(l.onLoaded);
                    break;
                case Event::FailedToLoad:
                    handlers.push_back(l.onFailedToLoad);
                    break;
                case Event::Opening:
                    handlers.push_back(l.onOpening);
                    break;
                case Event::Closed:
                    handlers.push_back(l.onClosed);
                    break;
                case Event::LeavingApplication:
                    handlers.push_back(l.onLeavingApplication);
                    break;
            }
        }
        const AdEventArgs args{queued.message};
        for (const AdEventHandler& handler : handlers) {
            if (handler) handler(queued.ad, args);
        }
    }
}

void ScriptedAdvertising::script(std::vector<Outcome> outcomes) {
    // Added behind the outcomes still waiting, so several calls make one longer script.
    for (Outcome& outcome : outcomes) script_.push_back(std::move(outcome));
}

void ScriptedAdvertising::closeShownAd() {
    queueForShown(Event::Closed);
}

void ScriptedAdvertising::clickShownAd() {
    queueForShown(Event::LeavingApplication);
}

void ScriptedAdvertising::queueForShown(Event event) {
    // Searches from the newest ad back; with ads 1 and 3 shown, the event goes to 3. With none
    // shown, nothing is queued.
    for (auto it = ads_.rbegin(); it != ads_.rend(); ++it) {
        if (it->state == State::Shown) {
            queue_.push_back({it->handle, event, {}});
            // A closed ad is not found again, so a second close goes to an older shown ad, if
            // there is one. A click leaves the ad Shown, and it can still be closed.
            if (event == Event::Closed) it->state = State::Closed;
            return;
        }
    }
}

ScriptedAdvertising::Ad* ScriptedAdvertising::find(Interstitial handle) {
    // With three ads, handles 1 to 3 map to indices 0 to 2, and 0 or 4 gives nullptr. Destroyed
    // ads are still found, so callers check the state.
    if (handle.id == 0 || handle.id > ads_.size()) return nullptr;
    return &ads_[handle.id - 1];
}

const ScriptedAdvertising::Ad* ScriptedAdvertising::find(Interstitial handle) const {
    if (handle.id == 0 || handle.id > ads_.size()) return nullptr;
    return &ads_[handle.id - 1];
}

}  // namespace engine
