// The mobile advertising service: full-screen interstitial ads and their
// five events.
//
// Events reach their listeners only inside deliverEvents(), which the game
// calls on the main thread once per frame (the game's ad manager does so from
// its frame hook). A provider whose SDK reports on its own threads queues the
// reports and hands them over there, so listeners never run concurrently with
// the frame. Events that arise while deliverEvents() runs (a listener that
// starts a new load) wait for the next call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// An interstitial ad the service made. Zero is none. Handles are never
// reused within one service.
struct Interstitial {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const Interstitial&, const Interstitial&) = default;
};

// A default request: no targeting, no extras. The serial tells requests of
// one service apart.
struct AdRequest {
    std::uint64_t serial = 0;
};

// What an event carries; the message is set only when a load failed.
struct AdEventArgs {
    std::string message;
};

using AdEventHandler = std::function<void(Interstitial sender, const AdEventArgs& args)>;

// The five handlers attached to an interstitial together. Any may be empty.
struct InterstitialListener {
    AdEventHandler onLoaded;
    AdEventHandler onFailedToLoad;
    AdEventHandler onOpening;
    AdEventHandler onClosed;
    AdEventHandler onLeavingApplication;
};

// Names one attachment of a listener to one interstitial. Zero is none.
using AdListenerId = std::uint64_t;

class Advertising {
public:
    virtual ~Advertising() = default;

    // Starts the service once; identifier is what the provider expects
    // (the game passes its ad unit identifier).
    virtual void initialize(std::string_view identifier) = 0;
    virtual AdRequest buildRequest() = 0;
    // A new interstitial for an ad unit, not yet loading.
    virtual Interstitial createInterstitial(std::string_view adUnitId) = 0;
    // Starts loading; the outcome arrives later as loaded or failed to load.
    virtual void load(Interstitial ad, const AdRequest& request) = 0;
    virtual bool isLoaded(Interstitial ad) const = 0;
    // Puts a loaded interstitial on screen; one that is not loaded is ignored.
    virtual void show(Interstitial ad) = 0;
    // Frees the interstitial; it reports nothing more. Destroying twice, or
    // a handle that is none, does nothing.
    virtual void destroy(Interstitial ad) = 0;
    // The listener's handlers hear this interstitial's events until detached.
    virtual AdListenerId attach(Interstitial ad, InterstitialListener listener) = 0;
    // Does nothing unless the listener is attached to this very interstitial.
    virtual void detach(Interstitial ad, AdListenerId listener) = 0;
    // Hands the queued events to their listeners, on the calling thread.
    virtual void deliverEvents() = 0;
};

}  // namespace engine
