// An advertising service whose interstitial is a house ad: a full-screen card
// for this game, for desktop builds that have no advertising SDK.
//
// The ad unit identifier picks the card: "house_ad_<id>.svg" in the picture
// folder (an identifier that is not a plain name, or has no picture, fails to
// load with a message naming it). A load runs on a worker thread, which
// checks and reads the picture to stand for a download after a short delay,
// and queues the outcome; the outcomes and every other event reach the
// listeners only inside deliverEvents(), as Advertising.h says.
//
// Network: each load reads the setting kNetworkKey ("network"); the value
// "off" makes the load fail as with no connection, anything else (or no
// value) counts as on. So the game's retry path can be seen on a desktop.
//
// On screen: show() pushes the card onto the overlay stack and reports
// opening. The close button (after 2 s) closes it and reports closed. A tap
// anywhere else on the card opens the store page address and reports leaving
// the application, then closed, as a phone's SDK reports when the player
// comes back to the game: the card is gone by then. Taps are read at the next
// deliverEvents(), in the same frame when the game calls it from a frame hook.
//
// Threads: the worker shares only the job and outcome queues (under one
// mutex); everything else, listeners included, is the main thread's. The
// destructor stops the worker (cutting its delay short) and joins it, and
// takes cards still on screen away. Where there are no threads (the web
// build), Loading::Inline keeps the jobs with the time each is due, and
// deliverEvents() does those that are due on the main thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/services/AdListeners.h"
#include "engine/services/Advertising.h"

namespace engine {

class AppServices;
class HouseAdOverlay;
class OverlayStack;
class SettingsStore;

class HouseAdvertising final : public Advertising {
public:
    static constexpr std::string_view kNetworkKey = "network";
    static constexpr std::string_view kNetworkOff = "off";
    static constexpr std::chrono::milliseconds kLoadDelay{300};
    enum class Loading { WorkerThread, Inline };

    // The overlays, services and settings must outlive this service.
    HouseAdvertising(OverlayStack& overlays, AppServices& app, SettingsStore& settings,
                     std::filesystem::path pictureFolder, std::string storeAddress,
                     std::chrono::milliseconds loadDelay = kLoadDelay, Loading loading = Loading::WorkerThread);
    ~HouseAdvertising() override;
    HouseAdvertising(const HouseAdvertising&) = delete;
    HouseAdvertising& operator=(const HouseAdvertising&) = delete;

    void initialize(std::string_view identifier) override;
    AdRequest buildRequest() override;
    Interstitial createInterstitial(std::string_view adUnitId) override;
    // A new load of an ad already loading supersedes the earlier one; an ad
    // on screen, closed or destroyed is not loaded again.
    void load(Interstitial ad, const AdRequest& request) override;
    bool isLoaded(Interstitial ad) const override;
    void show(Interstitial ad) override;
    // Also takes its card off the screen, silently, and drops a load of it
    // that has not begun.
    void destroy(Interstitial ad) override;
    AdListenerId attach(Interstitial ad, InterstitialListener listener) override;
    void detach(Interstitial ad, AdListenerId listener) override;
    void deliverEvents() override;

    // Load outcomes the worker has queued and deliverEvents() has not taken.
    std::size_t outcomesWaiting() const;

private:
    enum class State { Created, Loading, Loaded, Failed, Shown, Closed, Destroyed };
    struct Ad {
        Interstitial handle;
        std::string adUnitId;
        State state = State::Created;
        // Tells the outcome of the latest load from those it superseded.
        std::uint64_t attempt = 0;
        std::shared_ptr<HouseAdOverlay> card;
    };
    struct Job {
        Interstitial ad;
        std::uint64_t attempt = 0;
        std::string adUnitId;
        std::filesystem::path picture;  // empty for an identifier that is no plain name
        bool networkOff = false;
        std::chrono::steady_clock::time_point due;  // Loading::Inline only
    };
    struct LoadOutcome {
        Interstitial ad;
        std::uint64_t attempt = 0;
        std::string failure;  // empty when loaded
    };
    struct Queued {
        Interstitial ad;
        AdEvent event;
        std::string message;
    };

    Ad* find(Interstitial ad);
    const Ad* find(Interstitial ad) const;
    void takeCardOutcomes();
    void takeLoadOutcomes();
    void work();
    void doDueJobs();
    static LoadOutcome fetch(const Job& job);

    OverlayStack& overlays_;
    AppServices& app_;
    SettingsStore& settings_;
    std::filesystem::path pictureFolder_;
    std::string storeAddress_;
    std::chrono::milliseconds loadDelay_;
    Loading loading_;

    std::vector<Ad> ads_;
    AdListeners listeners_;
    std::vector<Queued> queue_;
    std::uint64_t requests_ = 0;

    // Shared with the worker.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<LoadOutcome> outcomes_;
    bool stopping_ = false;

    // Started by the first load.
    std::thread worker_;
};

}  // namespace engine
