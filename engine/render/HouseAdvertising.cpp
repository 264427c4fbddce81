/*
 * Takes each interstitial from load to close, with a file read standing in for the download. A
 * load becomes a job, the job an outcome, and the outcome a state change plus a queued event. Only
 * deliverEvents() calls the listeners, after it has collected finished loads and closed cards. The
 * other methods change state and queue work or events, and show() acts only on an ad whose load
 * has been collected.
 */
#include "engine/render/HouseAdvertising.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/core/FileReader.h"
#include "engine/render/HouseAdOverlay.h"
#include "engine/render/Overlay.h"
#include "engine/services/AppServices.h"
#include "engine/services/SettingsStore.h"

namespace engine {
namespace {

// The identifier becomes part of a file name, so only a plain name will do:
// nothing that could climb out of the picture folder or name another file.
bool plainName(std::string_view id) {
    // An empty name, a leading dot and any character outside the list, such as a slash, are
    // refused: "spring-1" passes, "a/b" does not.
    if (id.empty() || id.front() == '.') return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}

// Shared by load() and show(), so the file that was checked and the sprite the card asks for carry
// the same name.
std::string cardSprite(std::string_view adUnitId) {
    return "house_ad_" + std::string(adUnitId);
}

}  // namespace

HouseAdvertising::HouseAdvertising(OverlayStack& overlays, AppServices& app, SettingsStore& settings,
                                   std::filesystem::path pictureFolder, std::string storeAddress,
                                   std::chrono::milliseconds loadDelay, Loading loading)
    : overlays_(overlays),
      app_(app),
      settings_(settings),
      pictureFolder_(std::move(pictureFolder)),
      storeAddress_(std::move(storeAddress)),
      loadDelay_(loadDelay),
      loading_(loading) {}

HouseAdvertising::~HouseAdvertising() {
    {
        // Set under the mutex, so the worker cannot test stopping_, miss the change and then sleep
        // through the notify. The lock must be released before join(), because the worker needs it
        // to wake and return.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (Ad& ad : ads_) {
        // The overlay stack also owns the card, so letting go of it here would not remove it.
        // Dismissing makes it finished, and the stack drops it on its next advance.
        if (ad.card) ad.card->dismiss();
    }
}

void HouseAdvertising::initialize(std::string_view /*identifier*/) {
    // A house ad needs no account with anyone.
}

AdRequest HouseAdvertising::buildRequest() {
    return AdRequest{++requests_};
}

Interstitial HouseAdvertising::createInterstitial(std::string_view adUnitId) {
    Ad ad;
    // The id is the index in ads_ plus one: the first ad gets 1, and 0 stays free to mean no ad.
    // Entries are never erased, even when destroyed, so ids keep pointing at the right ad.
    ad.handle = Interstitial{ads_.size() + 1};
    ad.adUnitId = std::string(adUnitId);
    ads_.push_back(std::move(ad));
    return ads_.back().handle;
}

void HouseAdvertising::load(Interstitial handle, const AdRequest& /*request*/) {
    Ad* ad = find(handle);
    // A Loaded or Failed ad may load again; isLoaded() is then false until the new outcome is
    // collected.
    if (ad == nullptr || ad->state == State::Shown || ad->state == State::Closed || ad->state == State::Destroyed) {
        return;
    }
    ad->state = State::Loading;
    Job job;
    job.ad = handle;
    job.attempt = ++ad->attempt;
    job.adUnitId = ad->adUnitId;
    if (plainName(ad->adUnitId)) job.picture = pictureFolder_ / (cardSprite(ad->adUnitId) + ".svg");
    // Read here and copied into the job, so the worker never touches the settings.
    job.networkOff = settings_.getString(kNetworkKey) == kNetworkOff;
    job.due = std::chrono::steady_clock::now() + loadDelay_;
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    if (loading_ == Loading::Inline) return;
    // The job is already queued, so a worker that starts late still finds it without the notify
    // below.
    if (!worker_.joinable()) {
        try {
            worker_ = std::thread([this] { work(); });
        } catch (const std::system_error& e) {
            // Without a thread nothing would ever report; the load fails
            // instead, and the next load tries again.
            {
                const std::lock_guard lock(mutex_);
                // With no worker running, earlier failed starts have emptied the queue too, so
                // this removes just the job added above.
                jobs_.clear();
            }
            ad->state = State::Failed;
            queue_.push_back({handle, AdEvent::FailedToLoad, std::string("Cannot start loading: ") + e.what()});
            return;
        }
    }
    wake_.notify_all();
}

bool HouseAdvertising::isLoaded(Interstitial handle) const {
    const Ad* ad = find(handle);
    return ad != nullptr && ad->state == State::Loaded;
}

void HouseAdvertising::show(Interstitial handle) {
    Ad* ad = find(handle);
    if (ad == nullptr || ad->state != State::Loaded) return;
    ad->state = State::Shown;
    // The ad keeps its own reference so that the outcome can still be read after the stack has
    // dropped the finished card.
    ad->card = std::make_shared<HouseAdOverlay>(cardSprite(ad->adUnitId));
    overlays_.push(ad->card);
    queue_.push_back({handle, AdEvent::Opening, {}});
}

void HouseAdvertising::destroy(Interstitial handle) {
    Ad* ad = find(handle);
    if (ad == nullptr || ad->state == State::Destroyed) return;
    ad->state = State::Destroyed;
    if (ad->card) {
        ad->card->dismiss();
        ad->card.reset();
    }
    // A job the worker has already taken is not in this queue. Its outcome still arrives, but is
    // ignored because the ad is no longer Loading.
    const std::lock_guard lock(mutex_);
    std::erase_if(jobs_, [&](const Job& job) { return job.ad == handle; });
}

AdListenerId HouseAdvertising::attach(Interstitial handle, InterstitialListener listener) {
    if (find(handle) == nullptr) return 0;
    return listeners_.attach(handle, std::move(listener));
}

void HouseAdvertising::detach(Interstitial handle, AdListenerId listener) {
    listeners_.detach(handle, listener);
}

std::size_t HouseAdvertising::outcomesWaiting() const {
    const std::lock_guard lock(mutex_);
    return outcomes_.size();
}

void HouseAdvertising::deliverEvents() {
    // Due jobs run first, so that their outcomes are collected and reported in this same call.
    if (loading_ == Loading::Inline) doDueJobs();
    takeCardOutcomes();
    takeLoadOutcomes();
    // Whatever the handlers queue from here on waits for the next call.
    std::vector<Queued> due;
    due.swap(queue_);
    for (const Queued& queued : due) {
        // Looked up again for each event: a handler may create an ad, which can move the entries
        // of ads_, or destroy the one a later event is for.
        const Ad* ad = find(queued.ad);
        if (ad == nullptr || ad->state == State::Destroyed) continue;
        listeners_.deliver(queued.ad, queued.event, AdEventArgs{queued.message});
    }
}

void HouseAdvertising::takeCardOutcomes() {
    for (Ad& ad : ads_) {
        if (ad.state != State::Shown || !ad.card) continue;
        const HouseAdOverlay::Outcome outcome = ad.card->outcome();
        if (outcome == HouseAdOverlay::Outcome::None) continue;
        // Leaving Shown ensures that an outcome is reported once.
        ad.state = State::Closed;
        ad.card.reset();
        if (outcome == HouseAdOverlay::Outcome::Clicked) {
            // Reported whether or not the system took the address: the
            // player did tap to leave.
            app_.openUrl(storeAddress_);
            queue_.push_back({ad.handle, AdEvent::LeavingApplication, {}});
        }
        queue_.push_back({ad.handle, AdEvent::Closed, {}});
    }
}

void HouseAdvertising::takeLoadOutcomes() {
    std::vector<LoadOutcome> taken;
    {
        const std::lock_guard lock(mutex_);
        // Swapped out under a short lock, so the states below change without holding up the
        // worker.
        taken.swap(outcomes_);
    }
    for (LoadOutcome& outcome : taken) {
        Ad* ad = find(outcome.ad);
        // If an ad is loaded twice in a row, the outcome of attempt 1 is dropped here and only
        // attempt 2 counts.
        if (ad == nullptr || ad->state != State::Loading || ad->attempt != outcome.attempt) continue;
        if (outcome.failure.empty()) {
            ad->state = State::Loaded;
            queue_.push_back({ad->handle, AdEvent::Loaded, {}});
        } else {
            ad->state = State::Failed;
            queue_.push_back({ad->handle, AdEvent::FailedToLoad, std::move(outcome.failure)});
        }
    }
}

void HouseAdvertising::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // The stand-in for the time a download takes; cut short when the
        // service goes away.
        if (wake_.wait_for(lock, loadDelay_, [this] { return stopping_; })) return;
        // The file is read without the lock, so load() and destroy() on the main thread do not
        // wait for the disk.
        lock.unlock();
        LoadOutcome outcome = fetch(job);
        lock.lock();
        outcomes_.push_back(std::move(outcome));
    }
}

void HouseAdvertising::doDueJobs() {
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex_);
    // Every job gets the same delay, so the queue is in order of due time and checking the front
    // is enough.
    while (!jobs_.empty() && jobs_.front().due <= now) {
        outcomes_.push_back(fetch(jobs_.front()));
        jobs_.pop_front();
    }
}

// Uses nothing but the job, which lets the worker run it without the mutex. The first failed check
// supplies the message, and the network setting comes before any look at the name or file. The
// bytes read are not kept.
HouseAdvertising::LoadOutcome HouseAdvertising::fetch(const Job& job) {
    LoadOutcome outcome{job.ad, job.attempt, {}};
    const std::string unit = "\"" + job.adUnitId + "\"";
    if (job.networkOff) {
        outcome.failure = "No network connection (the setting \"" + std::string(kNetworkKey) + "\" is \"" +
                          std::string(kNetworkOff) + "\")";
        return outcome;
    }
    if (job.picture.empty()) {
        outcome.failure = "No house ad for the ad unit " + unit + ": not a plain name";
        return outcome;
    }
    const FileBytes read = readFile(job.picture, kMaxPictureBytes);
    if (read.missing) {
        outcome.failure = "No house ad for the ad unit " + unit + ": no picture " + job.picture.string();
    } else if (!read.ok()) {
        outcome.failure = "The house ad for the ad unit " + unit + " cannot be read: " + read.message();
    } else if (read.bytes.empty()) {
        outcome.failure = "The house ad for the ad unit " + unit + " is an empty picture: " + job.picture.string();
    }
    return outcome;
}

HouseAdvertising::Ad* HouseAdvertising::find(Interstitial handle) {
    // The returned pointer holds only until the next createInterstitial(), which may move the
    // entries.
    if (handle.id == 0 || handle.id > ads_.size()) return nullptr;
    return &ads_[handle.id - 1];
}

const HouseAdvertising::Ad* HouseAdvertising::find(Interstitial handle) const {
    if (handle.id == 0 || handle.id > ads_.size()) return nullptr;
    return &ads_[handle.id - 1];
}

}  // namespace engine
