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
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// A scripted service for tests and headless runs. Each load takes the next
// scripted outcome (a load with nothing scripted succeeds); its event is
// queued and delivered at the next deliverEvents(), which is also when an ad
// counts as loaded. An ad on screen reports closing and clicks when the test
// says so.
class ScriptedAdvertising final : public Advertising {
public:
    // Shown: on screen now; Closed: was shown and closed.
    enum class State { Created, Loading, Loaded, Failed, Shown, Closed, Destroyed };

    struct Outcome {
        enum class Kind { Succeed, Fail, NeverFinish };
        Kind kind = Kind::Succeed;
        std::string message;  // for Fail
    };
    static Outcome succeed() { return {Outcome::Kind::Succeed, {}}; }
    static Outcome fail(std::string message) { return {Outcome::Kind::Fail, std::move(message)}; }
    static Outcome neverFinish() { return {Outcome::Kind::NeverFinish, {}}; }

    // Everything the service knows of one interstitial, for tests to read.
    struct Ad {
        Interstitial handle;
        std::string adUnitId;
        State state = State::Created;
        std::vector<std::uint64_t> loadedWith;  // request serial of each load
        std::size_t listeners = 0;              // attached now
    };

    void initialize(std::string_view identifier) override;
    AdRequest buildRequest() override;
    Interstitial createInterstitial(std::string_view adUnitId) override;
    void load(Interstitial ad, const AdRequest& request) override;
    bool isLoaded(Interstitial ad) const override;
    void show(Interstitial ad) override;
    void destroy(Interstitial ad) override;
    AdListenerId attach(Interstitial ad, InterstitialListener listener) override;
    void detach(Interstitial ad, AdListenerId listener) override;
    void deliverEvents() override;

    // The outcomes of the next loads, in order.
    void script(std::vector<Outcome> outcomes);
    // The ad on screen is closed by the user, or clicked away from the app.
    void closeShownAd();
    void clickShownAd();

    const std::vector<std::string>& initializedWith() const { return initializedWith_; }
    std::size_t requestsBuilt() const { return requestsBuilt_; }
    const std::vector<Ad>& ads() const { return ads_; }
    // The last interstitial made, or nullptr.
    const Ad* latest() const { return ads_.empty() ? nullptr : &ads_.back(); }
    // How many times show() put an ad on screen.
    std::size_t shows() const { return shows_; }
    bool pendingEvents() const { return !queue_.empty(); }

private:
    enum class Event { Loaded, FailedToLoad, Opening, Closed, LeavingApplication };
    struct Queued {
        Interstitial ad;
        Event event;
        std::string message;
    };
    struct Attached {
        AdListenerId id;
        Interstitial ad;
        InterstitialListener listener;
    };

    Ad* find(Interstitial ad);
    const Ad* find(Interstitial ad) const;
    void queueForShown(Event event);

    std::vector<std::string> initializedWith_;
    std::size_t requestsBuilt_ = 0;
    std::vector<Ad> ads_;
    std::deque<Outcome> script_;
    std::vector<Queued> queue_;
    std::vector<Attached> attached_;
    AdListenerId nextListener_ = 1;
    std::size_t shows_ = 0;
};

}  // namespace engine
