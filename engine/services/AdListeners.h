// The listeners attached to a service's interstitials, and the hand-over of
// one event to the listeners of its interstitial. Shared by the advertising
// services so that attaching, detaching and delivering mean the same in each.
// Main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/services/Advertising.h"

namespace engine {

enum class AdEvent { Loaded, FailedToLoad, Opening, Closed, LeavingApplication };

class AdListeners {
public:
    AdListenerId attach(Interstitial ad, InterstitialListener listener);
    // False unless the listener was attached to this very interstitial.
    bool detach(Interstitial ad, AdListenerId listener);
    std::size_t count(Interstitial ad) const;
    // Calls the event's handler of every listener attached to the ad. The
    // handlers may attach, detach and make new ads while this runs; the ones
    // called are those attached when it began.
    void deliver(Interstitial ad, AdEvent event, const AdEventArgs& args) const;

private:
    struct Attached {
        AdListenerId id;
        Interstitial ad;
        InterstitialListener listener;
    };
    std::vector<Attached> attached_;
    AdListenerId next_ = 1;
};

}  // namespace engine
