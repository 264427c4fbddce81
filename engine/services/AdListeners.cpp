/*
 * Keeps the listeners of different interstitials in one list, in the order they were attached, and
 * picks out those of one ad by comparing handles. Delivery first collects the handlers and then
 * calls them, so a handler may change the list.
 */
#include "engine/services/AdListeners.h"

#include <algorithm>
#include <utility>

namespace engine {

AdListenerId AdListeners::attach(Interstitial ad, InterstitialListener listener) {
    // Ids count up from 1 and are not given out again, so an old id cannot detach a later
    // listener.
    const AdListenerId id = next_++;
    attached_.push_back({id, ad, std::move(listener)});
    return id;
}

bool AdListeners::detach(Interstitial ad, AdListenerId listener) {
    const auto it = std::find_if(attached_.begin(), attached_.end(),
                                 [&](const Attached& a) { return a.id == listener && a.ad == ad; });
    if (it == attached_.end()) return false;
    attached_.erase(it);
    return true;
}

std::size_t AdListeners::count(Interstitial ad) const {
    return static_cast<std::size_t>(
        std::count_if(attached_.begin(), attached_.end(), [&](const Attached& a) { return a.ad == ad; }));
}

void AdListeners::deliver(Interstitial ad, AdEvent event, const AdEventArgs& args) const {
    // Copies, not pointers: attaching may move the list's elements, and detaching destroys the
    // stored handlers. A listener detached by an earlier handler is therefore still called for
    // this event.
    std::vector<AdEventHandler> handlers;
    for (const Attached& attached : attached_) {
        if (attached.ad != ad) continue;
        const InterstitialListener& l = attached.listener;
        switch (event) {
            case AdEvent::Loaded:
                handlers.push_back(l.onLoaded);
                break;
            case AdEvent::FailedToLoad:
                handlers.push_back(l.onFailedToLoad);
                break;
            case AdEvent::Opening:
                handlers.push_back(l.onOpening);
                break;
            case AdEvent::Closed:
                handlers.push_back(l.onClosed);
                break;
            case AdEvent::LeavingApplication:
                handlers.push_back(l.onLeavingApplication);
                break;
        }
    }
    for (const AdEventHandler& handler : handlers) {
        // Calling an empty std::function would throw.
        if (handler) handler(ad, args);
    }
}

}  // namespace engine
