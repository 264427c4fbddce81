#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AdListeners.h"
#include "engine/services/Advertising.h"

namespace engine {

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
    struct Queued {
        Interstitial ad;
        AdEvent event;
        std::string message;
    };

    Ad* find(Interstitial ad);
    const Ad* find(Interstitial ad) const;
    void queueForShown(AdEvent event);

    std::vector<std::string> initializedWith_;
    std::size_t requestsBuilt_ = 0;
    std::vector<Ad> ads_;
    std::deque<Outcome> script_;
    std::vector<Queued> queue_;
    AdListeners listeners_;
    std::size_t shows_ = 0;
};

}  // namespace engine
