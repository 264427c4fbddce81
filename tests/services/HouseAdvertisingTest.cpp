// The house interstitial with the game's own ad manager in the game's scene:
// loading on the worker and reporting on the main thread, the card from the
// home button with its late close button and the back key, a tap leaving for
// the store page, the network setting and the game's retry path, unknown ad
// units, and destroying while a load runs.
#include "engine/render/HouseAdvertising.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/HouseAdOverlay.h"
#include "engine/render/Overlay.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/AppServices.h"
#include "engine/services/Input.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/services/AdmobManager.h"
#include "game/services/GameConfig.h"
#include "game/services/StackManager.h"
#include "game/ui/UIController.h"

namespace {

namespace fs = std::filesystem;
using engine::HouseAdOverlay;
using engine::HouseAdvertising;
using engine::Interstitial;
using engine::Vec2;
using ::testing::ElementsAre;

const fs::path kAssets = fs::path(KELVORA_ASSET_DIR);
// Frames are counted in game time: 60 of them make one second for the overlays, however long they
// really take.
constexpr double kFrame = 1.0 / 60;
// Quick loads keep the tests short; the waits below do not depend on it.
constexpr std::chrono::milliseconds kQuickLoad{5};
// Compared as the whole rest of a log line, so it has to match the service's message to the
// letter.
constexpr const char* kNoNetwork = "No network connection (the setting \"network\" is \"off\")";

// Polls until done holds, giving the worker time between looks; false after
// ten seconds of real time (a worker that never reports).
bool pollUntil(
    const std::function<bool()>& done, const std::function<void()>& between = [] {}) {
    // The real clock is used because the worker runs in real time, while frames advance game time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is looked at before the deadline and before any sleep, so one that already
    // holds returns true without a single call of between.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        between();
    }
    return true;
}

// The picture draws nothing and has just a size. That is enough for a load to succeed, where a
// file of zero bytes counts as an empty picture and fails.
void writePicture(const fs::path& file) {
    writeText(file, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1080\" height=\"1920\"/>");
}

// The game's scene and configuration in a world whose ads are the house
// service, with the overlays over the game's input as the desktop runner
// puts them.
class HouseAdSceneTest : public ::testing::Test {
protected:
    // The picture must be named after the configured ad unit, or the game's load would find none.
    // The members are ready before this body runs, so card and pictures can be used here.
    HouseAdSceneTest() {
        writePicture(pictures / (card + ".svg"));
        registerGameTypes(registry);
    }

    void openScene() {
        // The world gets the filtered input, not the raw one, so that an overlay can take a tap or
        // the back key before the game sees it. Settings a test needs for the start-up load must
        // be written before this call.
        world = std::make_unique<engine::World>(engine::WorldOptions{
            .registry = &registry, .log = &log, .input = &filtered, .settings = &settings, .app = &app, .ads = &ads});
        config.apply(*world);
        engine::loadScene(*world, kAssets / "scene.json");
    }

    void frame() {
        // The overlays go first, so a card put up during the world's step has an age of zero at
        // the end of that frame and starts to age in the next one. Load outcomes that are waiting
        // are also handed over in the course of a frame.
        overlays.advance(kFrame);
        world->step(kFrame);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    void tap(Vec2 at) {
        // The tap enters the raw input below the filter and takes effect in the frame that
        // follows, so the overlays are offered it first, as with a player's tap.
        input.tap(at);
        frame();
    }
    void click(const std::string& handler) {
        const auto buttons = world->ui().shownButtonsWithHandler(handler);
        // Stops this helper before front() is called on an empty list.
        ASSERT_FALSE(buttons.empty()) << "no shown button for " << handler;
        tap(engine::UiSystem::tapPoint(buttons.front()->object()));
    }
    bool shown(const std::string& handler) const { return !world->ui().shownButtonsWithHandler(handler).empty(); }

    // Asked of the manager anew each time, so a handle it has replaced after a failed load is not
    // held on to.
    Interstitial current() const { return world->service<AdmobManager>()->currentInterstitial(); }
    bool currentLoaded() const { return ads.isLoaded(current()); }
    bool frameUntilLoaded() {
        // Frames have to run between the looks: a finished load does not count as loaded until a
        // frame hands its outcome over, so waiting alone would run into the time limit.
        return pollUntil([this] { return currentLoaded(); }, [this] { frame(); });
    }

    // Names what the overlays would draw, in the order they add it: the card first, then the close
    // button once it is there.
    std::vector<std::string> sprites() const {
        engine::DrawList list;
        overlays.appendDrawItems(list);
        std::vector<std::string> names;
        for (const auto& item : list) {
            // The plain sky and meadow beyond the card aside.
            if (item.kind == engine::DrawItem::Kind::Picture && !item.sprite.empty()) names.push_back(item.sprite);
        }
        return names;
    }
    // Picks the advertising lines out of the log in their order, so a test can compare the whole
    // sequence and also notice a line too many.
    std::vector<std::string> adLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : log.lines()) {
            for (const char* ad : {"OnAdLoaded event received.", "AdOpening", "AdClosed", "LeavingApplication",
                                   "ShowInterstitial", "RequestInterstitial"}) {
                // A failure line is known by its beginning, since its message varies. It meets
                // this condition for whichever name is tried first, and the break below keeps it
                // from being added six times.
                if (line == ad || line.rfind("Interstitial Failed to load: ", 0) == 0) {
                    lines.push_back(line);
                    break;
                }
            }
        }
        return lines;
    }

    // From a loaded ad to the card on screen through the home button of the
    // pause screen, as a player gets there; the log is cleared first.
    void homeFromAPausedMatch() {
        ASSERT_TRUE(frameUntilLoaded());
        click("ComputerBtnClick");
        click("PauseAndPlayBtnClick");
        // Cleared after the load and the first two clicks, so that the start-up request and its
        // loaded line stay out of what the tests compare.
        log.clear();
        click("HomeBtnClick");
    }

    GameConfig config = GameConfig::load(kAssets / "config.json");
    // Built from config, which must therefore stay declared above it. The same name serves for the
    // picture file and for the sprite the tests expect.
    std::string card = "house_ad_" + config.adUnitIdInterstitial;
    TempFolder pictures;
    engine::TypeRegistry registry;
    engine::CapturingLog log;
    engine::HeadlessAppServices app;
    engine::MemorySettingsStore settings;
    engine::ScriptedInput input;
    engine::OverlayStack overlays;
    engine::OverlayFilteredInput filtered{input, overlays};
    // Members are made in the order of declaration and destroyed in reverse, so this has to stay
    // below the overlays, app, settings, pictures and config it is built from.
    HouseAdvertising ads{overlays, app, settings, pictures.path(), config.playLink, kQuickLoad};
    // Last, so that it goes first: the manager destroys its ad as it goes.
    std::unique_ptr<engine::World> world;
};

TEST_F(HouseAdSceneTest, TheLoadFinishesOnTheWorkerAndIsReportedOnlyOnTheMainThread) {
    openScene();
    frame();
    ASSERT_TRUE(current());
    std::vector<std::thread::id> heardOn;
    engine::InterstitialListener listener;
    listener.onLoaded = [&](Interstitial, const engine::AdEventArgs&) {
        heardOn.push_back(std::this_thread::get_id());
    };
    // Attaching adds a listener beside the manager's own: the last check of this test still finds
    // the line the game writes for a loaded ad.
    ads.attach(current(), listener);

    // No frame runs during this wait, so the worker's outcome stays in the queue instead of being
    // delivered.
    ASSERT_TRUE(pollUntil([this] { return ads.outcomesWaiting() == 1; }));
    EXPECT_FALSE(currentLoaded()) << "not loaded before the outcome is handed over";
    EXPECT_TRUE(heardOn.empty());

    frame();
    EXPECT_TRUE(currentLoaded());
    // One entry with this thread's identifier shows two things: the report came once, and it did
    // not come from the worker.
    EXPECT_THAT(heardOn, ElementsAre(std::this_thread::get_id()));
    EXPECT_TRUE(log.contains("OnAdLoaded event received."));
}

TEST_F(HouseAdSceneTest, HomeShowsTheCardWhichClosesByItsButtonAfterTwoSeconds) {
    openScene();
    homeFromAPausedMatch();
    EXPECT_THAT(sprites(), ElementsAre(card)) << "the card, and no close button yet";
    frame();
    EXPECT_THAT(adLines(), ElementsAre("ShowInterstitial", "RequestInterstitial", "AdOpening"));
    ASSERT_TRUE(shown("ComputerBtnClick")) << "home is under the card";

    // With the frame above, the card is now 113 frames old, 113/60 or about 1.88 s. The 8 frames
    // further down make it 121, about 2.02 s, just past the two seconds.
    frames(112);
    EXPECT_THAT(sprites(), ElementsAre(card)) << "no close button after 1.9 s";
    frames(8);
    EXPECT_THAT(sprites(), ElementsAre(card, HouseAdOverlay::kCloseSprite)) << "a close button after 2 s";

    log.clear();
    // Off the centre by 60 both ways and still a hit, so the close button takes taps over an area
    // and not just at its middle. A miss would count as a tap on the card and open the store page.
    tap(HouseAdOverlay::kCloseCentre + Vec2{60.0f, 60.0f});
    EXPECT_THAT(adLines(), ElementsAre("AdClosed"));
    EXPECT_TRUE(sprites().empty());
    // The closed card stops drawing at once, but the stack is expected to be empty one frame
    // later.
    frame();
    EXPECT_TRUE(overlays.empty());
    EXPECT_TRUE(app.openedUrls().empty());
    // Home is still showing and no match has begun, so the closing tap did not go through to the
    // game.
    EXPECT_TRUE(shown("ComputerBtnClick"));
    EXPECT_FALSE(shown("PauseAndPlayBtnClick"));
}

TEST_F(HouseAdSceneTest, ATapOnTheCardIsNotTheGamesButOpensTheStorePageAndReportsLeavingThenClosed) {
    openScene();
    homeFromAPausedMatch();
    frame();
    log.clear();
    // This button lies under the card on the home screen. Tapping its very spot would start a
    // match if the card let the tap through, and the pause button, looked for at the end, would
    // then be shown.
    const auto computer = world->ui().shownButtonsWithHandler("ComputerBtnClick");
    ASSERT_FALSE(computer.empty()) << "home is under the card";
    tap(engine::UiSystem::tapPoint(computer.front()->object()));
    EXPECT_THAT(app.openedUrls(), ElementsAre(config.playLink));
    // The order counts: leaving is reported before closing, and both come from the one tap.
    EXPECT_THAT(adLines(), ElementsAre("LeavingApplication", "AdClosed"));
    frame();
    EXPECT_TRUE(overlays.empty());
    EXPECT_FALSE(shown("PauseAndPlayBtnClick"));
}

// As a phone's back key: it closes the card, also before its close button
// shows, and the game beneath never sees it; the next one is the game's.
TEST_F(HouseAdSceneTest, TheBackKeyClosesTheCardAndNeverReachesTheGameBeneath) {
    openScene();
    homeFromAPausedMatch();
    frame();
    log.clear();
    input.pressBackKey();
    frame();
    EXPECT_THAT(adLines(), ElementsAre("AdClosed"));
    // The game answers the back key on its home screen with this prompt, so its staying hidden
    // shows that the card took the key.
    const engine::ObjectRef prompt = world->service<UIController>()->exitPanal;
    EXPECT_FALSE(prompt->shown());
    frame();
    EXPECT_TRUE(overlays.empty());

    input.pressBackKey();
    frame();
    EXPECT_TRUE(prompt->shown()) << "with the card gone the back key is the game's again";
}

TEST_F(HouseAdSceneTest, WithNoNetworkTheLoadFailsAndTheRetryLoadsOnceTheNetworkIsBack) {
    // Written before the scene opens, so that the start-up load already meets it.
    settings.setString(HouseAdvertising::kNetworkKey, "off");
    openScene();
    frame();
    // The setting is removed only once the first load has its outcome. That load is then certain
    // to have failed, while the retry, which starts when the failure is delivered, finds no
    // setting. A missing setting counts as a working network.
    ASSERT_TRUE(pollUntil([this] { return ads.outcomesWaiting() == 1; }));
    settings.deleteKey(HouseAdvertising::kNetworkKey);

    // One frame both delivers the failure and makes the manager ask again, which is why the second
    // request directly follows the failure line.
    frame();
    EXPECT_THAT(adLines(), ElementsAre("RequestInterstitial", std::string("Interstitial Failed to load: ") + kNoNetwork,
                                       "RequestInterstitial"));
    ASSERT_TRUE(frameUntilLoaded()) << "the retry reads the setting again";
    world->service<AdmobManager>()->ShowInterstitial();
    EXPECT_THAT(sprites(), ElementsAre(card));
}

TEST_F(HouseAdSceneTest, WhileTheNetworkStaysOffTheRetryFailsUnheardAndTheNextHomeLoadsAgain) {
    settings.setString(HouseAdvertising::kNetworkKey, HouseAdvertising::kNetworkOff);
    openScene();
    frame();
    // The start-up load, then its retry.
    for (int load = 0; load < 2; ++load) {
        // The first round delivers the start-up failure, which starts the retry. The second
        // delivers the retry's own failure, which adds no line and starts no third load.
        ASSERT_TRUE(pollUntil([this] { return ads.outcomesWaiting() == 1; }));
        frame();
    }
    EXPECT_THAT(adLines(), ElementsAre("RequestInterstitial", std::string("Interstitial Failed to load: ") + kNoNetwork,
                                       "RequestInterstitial"))
        << "the retry carries no handlers";
    EXPECT_FALSE(currentLoaded());

    // Any leftover "off" would fail the next load too. The value "on" works here just as the
    // missing key does in the test above.
    settings.setString(HouseAdvertising::kNetworkKey, "on");
    log.clear();
    // With no ad loaded the manager writes no ShowInterstitial line and asks for a new ad instead.
    world->service<AdmobManager>()->ShowInterstitial();
    EXPECT_THAT(adLines(), ElementsAre("RequestInterstitial")) << "nothing to show, a new request";
    EXPECT_TRUE(frameUntilLoaded());
    // An ad that finishes loading later does not put itself on screen; it waits for the next call
    // to show it.
    EXPECT_TRUE(overlays.empty());
}

// The service alone, with a listener that writes what it hears.
class HouseAdServiceTest : public ::testing::Test {
protected:
    // The handlers write into the fixture's list, which outlives the services the tests make as
    // local variables. Opening, closing and leaving are not recorded.
    engine::InterstitialListener recorder() {
        engine::InterstitialListener l;
        l.onLoaded = [this](Interstitial ad, const engine::AdEventArgs&) {
            heard.push_back("loaded " + std::to_string(ad.id));
        };
        l.onFailedToLoad = [this](Interstitial ad, const engine::AdEventArgs& args) {
            heard.push_back("failed " + std::to_string(ad.id) + ": " + args.message);
        };
        return l;
    }
    // The listener is attached before the load is started, so it is in place whatever the outcome.
    // The handle is returned for later questions about the same ad.
    Interstitial loading(HouseAdvertising& service, const std::string& unit) {
        const Interstitial ad = service.createInterstitial(unit);
        service.attach(ad, recorder());
        service.load(ad, service.buildRequest());
        return ad;
    }
    // Delivers until something is heard.
    void hear(HouseAdvertising& service) {
        // Returns at once if something was heard earlier, so a test that uses it repeatedly must
        // clear the list in between.
        ASSERT_TRUE(pollUntil([&] { return !heard.empty(); }, [&] { service.deliverEvents(); }));
    }

    TempFolder pictures;
    engine::HeadlessAppServices app;
    engine::MemorySettingsStore settings;
    engine::OverlayStack overlays;
    std::vector<std::string> heard;
};

TEST_F(HouseAdServiceTest, AnAdUnitWithoutItsOwnPictureFailsWithAMessageNamingIt) {
    struct Case {
        const char* unit;
        const char* expected;
    };
    // "a/b" would find house_ad_a/b.svg if the identifier were taken as a
    // path.
    fs::create_directories(pictures / "house_ad_a");
    writePicture(pictures / "house_ad_a" / "b.svg");
    // A file of no bytes: it exists under the right name, so this load must fail for its content
    // and not for a missing picture.
    writeText(pictures / "house_ad_blank.svg", "");
    // Each expected text is the beginning of a message; what follows it is not compared.
    for (const Case c : {Case{"no-such-unit", "No house ad for the ad unit \"no-such-unit\": no picture "},
                         Case{"a/b", "No house ad for the ad unit \"a/b\": not a plain name"},
                         Case{"..", "No house ad for the ad unit \"..\": not a plain name"},
                         Case{"blank", "The house ad for the ad unit \"blank\" is an empty picture: "}}) {
        // Both ways of loading must give the same message, so each unit is tried with the worker
        // and without it.
        for (const auto loadingMode : {HouseAdvertising::Loading::WorkerThread, HouseAdvertising::Loading::Inline}) {
            // A new service for each round starts its identifiers again at 1, which the "failed 1:
            // " below relies on.
            HouseAdvertising service(overlays, app, settings, pictures.path(), "https://store.example", kQuickLoad,
                                     loadingMode);
            heard.clear();
            const Interstitial ad = loading(service, c.unit);
            hear(service);
            ASSERT_EQ(heard.size(), 1u) << c.unit;
            EXPECT_THAT(heard[0], ::testing::StartsWith("failed 1: " + std::string(c.expected))) << c.unit;
            EXPECT_FALSE(service.isLoaded(ad));
            service.show(ad);
            EXPECT_TRUE(overlays.empty()) << "a failed ad is never shown";
        }
    }
}

TEST_F(HouseAdServiceTest, WithoutAThreadALoadIsDoneOnTheMainThreadOnlyOnceItsDelayHasPassed) {
    writePicture(pictures / "house_ad_unit.svg");
    HouseAdvertising service(overlays, app, settings, pictures.path(), "https://store.example",
                             std::chrono::milliseconds(50), HouseAdvertising::Loading::Inline);
    const Interstitial ad = loading(service, "unit");
    // Called right after the load was started, well inside its delay of 50 ms, so there is nothing
    // to deliver.
    service.deliverEvents();
    EXPECT_TRUE(heard.empty()) << "not due yet";
    EXPECT_EQ(service.outcomesWaiting(), 0u) << "nothing works in the background";
    // Keeps calling deliverEvents, and the first call after the delay does the load and reports it
    // in one go.
    hear(service);
    EXPECT_THAT(heard, ElementsAre("loaded 1"));
    EXPECT_TRUE(service.isLoaded(ad));
}

TEST_F(HouseAdServiceTest, ADestroyedAdReportsNothingOfItsLoad) {
    writePicture(pictures / "house_ad_unit.svg");
    HouseAdvertising service(overlays, app, settings, pictures.path(), "https://store.example", kQuickLoad);
    const Interstitial gone = loading(service, "unit");
    service.destroy(gone);
    // Destroying an ad a second time is allowed and changes nothing.
    service.destroy(gone);
    // The worker takes loads in order, so the second one's outcome comes
    // after whatever the first left.
    const Interstitial kept = loading(service, "unit");
    hear(service);
    // A few more rounds give a stray report of the destroyed ad the chance to show up before the
    // list is compared.
    for (int i = 0; i < 3; ++i) service.deliverEvents();
    EXPECT_THAT(heard, ElementsAre("loaded " + std::to_string(kept.id)));
    EXPECT_FALSE(service.isLoaded(gone));
}

TEST_F(HouseAdServiceTest, TheServiceGoingAwayDuringALoadStopsTheWorkerAndTakesItsCardAway) {
    writePicture(pictures / "house_ad_unit.svg");
    {
        HouseAdvertising service(overlays, app, settings, pictures.path(), "https://store.example", kQuickLoad);
        const Interstitial ad = loading(service, "unit");
        hear(service);
        service.show(ad);
        // The card is on the stack while its service still exists; the check after this block
        // needs that to mean anything.
        ASSERT_EQ(overlays.size(), 1u);
        // An hour-long load on its way when the service goes: the destructor
        // must not wait it out.
        HouseAdvertising slow(overlays, app, settings, pictures.path(), "https://store.example", std::chrono::hours(1));
        // This load uses the same recorder, so the single entry at the end also shows that nothing
        // was reported for it.
        loading(slow, "unit");
    }
    // The stack outlives both services. Advancing it now must drop the card without needing the
    // service that put it there.
    overlays.advance(kFrame);
    EXPECT_TRUE(overlays.empty());
    EXPECT_THAT(heard, ElementsAre("loaded 1"));
}

}  // namespace
