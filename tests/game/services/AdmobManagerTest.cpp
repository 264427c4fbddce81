// The interstitial cycle, rate us and share.
#include "game/services/AdmobManager.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "game/services/PluginWrapper.h"
#include "game/services/ServiceFixture.h"

namespace game_test {
namespace {

using engine::ScriptedAdvertising;
using Lines = std::vector<std::string>;
using State = ScriptedAdvertising::State;

class AdmobManagerTest : public ::testing::Test {
protected:
    // The default argument gives the test framework the constructor without arguments that it
    // needs.
    explicit AdmobManagerTest(const std::string& os = "Android") : s(os) {}

    AdmobManager& addManager() { return s.world->createObject("Ads").addComponent<AdmobManager>(); }
    // The manager after its first frame, with the log cleared.
    AdmobManager& startedManager() {
        AdmobManager& manager = addManager();
        // One frame is enough to start the first load, whose log lines are then cleared away.
        s.frames(1);
        s.log.clear();
        return manager;
    }

    ServiceWorld s;
};

TEST_F(AdmobManagerTest, StartUpInitialisesThenLoadsTheFirstInterstitialWithHandlers) {
    AdmobManager& manager = addManager();
    EXPECT_EQ(s.world->service<AdmobManager>(), &manager);
    // Creating the component already initialises the plugin and builds the request; only the load
    // waits for the first frame.
    EXPECT_EQ(s.ads.initializedWith(), Lines{kTestAdUnit});
    EXPECT_EQ(s.ads.requestsBuilt(), 1u);
    EXPECT_TRUE(s.ads.ads().empty()) << "nothing loads before the first frame";

    // Scripted before the frame that starts the load, and never finishing, so the ad can be
    // examined while it is still loading.
    s.ads.script({ScriptedAdvertising::neverFinish()});
    s.frames(1);
    EXPECT_EQ(s.log.lines(), (Lines{"Ad id successfully set", kTestAdUnit, "RequestInterstitial"}));
    ASSERT_EQ(s.ads.ads().size(), 1u);
    const auto& ad = s.ads.ads()[0];
    EXPECT_EQ(ad.adUnitId, kTestAdUnit);
    EXPECT_EQ(ad.state, State::Loading);
    EXPECT_EQ(ad.loadedWith, std::vector<std::uint64_t>{1});
    EXPECT_EQ(ad.listeners, 1u);
}

TEST_F(AdmobManagerTest, TheLastManagerCreatedIsTheInstance) {
    addManager();
    AdmobManager& second = addManager();
    EXPECT_EQ(s.world->service<AdmobManager>(), &second);
}

TEST_F(AdmobManagerTest, ALoadedStartUpAdIsShownReportsItsEventsAndTheNextLoadStartsAtOnce) {
    AdmobManager& manager = addManager();
    // The first frame starts the load, and by the end of the second the ad has loaded.
    s.frames(2);
    EXPECT_TRUE(s.log.contains("OnAdLoaded event received."));
    s.log.clear();

    manager.ShowInterstitial();
    // The next request follows the show directly, without waiting for the shown ad to close.
    EXPECT_EQ(s.log.lines(), (Lines{"ShowInterstitial", "RequestInterstitial"}));
    EXPECT_EQ(s.ads.shows(), 1u);
    ASSERT_EQ(s.ads.ads().size(), 2u);
    EXPECT_EQ(s.ads.ads()[1].state, State::Loading);
    EXPECT_EQ(s.ads.ads()[1].loadedWith, std::vector<std::uint64_t>{1}) << "every load uses the one request";
    // Only the start-up ad gets handlers. The replacement has none, which is why its load leaves
    // no line in the log further down.
    EXPECT_EQ(s.ads.ads()[1].listeners, 0u);

    s.log.clear();
    // Events reach the log when a frame runs, so each step of the ad's life gets a frame of its
    // own to keep the lines in order.
    s.frames(1);
    s.ads.clickShownAd();
    s.frames(1);
    s.ads.closeShownAd();
    s.frames(1);
    EXPECT_EQ(s.log.lines(), (Lines{"AdOpening", "LeavingApplication", "AdClosed"}))
        << "the shown ad keeps its handlers; the replacement's load is not reported";
    EXPECT_TRUE(s.ads.isLoaded(s.ads.ads()[1].handle));
}

TEST_F(AdmobManagerTest, AdsLoadedLaterAreShownWithoutEventLines) {
    AdmobManager& manager = addManager();
    s.frames(2);
    manager.ShowInterstitial();
    s.ads.closeShownAd();
    s.frames(2);
    // The start-up ad's closing is logged, so the log is cleared only after that. What follows
    // belongs to the second ad, which has no handlers.
    s.log.clear();

    manager.ShowInterstitial();
    s.ads.closeShownAd();
    s.frames(2);
    EXPECT_EQ(s.log.lines(), (Lines{"ShowInterstitial", "RequestInterstitial"}));
    EXPECT_EQ(s.ads.shows(), 2u);
}

TEST_F(AdmobManagerTest, HomeBeforeTheAdLoadedShowsNothingAndReplacesTheLoadingAd) {
    s.ads.script({ScriptedAdvertising::neverFinish()});
    AdmobManager& manager = startedManager();
    manager.ShowInterstitial();
    // The line "ShowInterstitial" is missing because it is logged only when a loaded ad is really
    // shown.
    EXPECT_EQ(s.log.lines(), Lines{"RequestInterstitial"});
    EXPECT_EQ(s.ads.shows(), 0u);
    ASSERT_EQ(s.ads.ads().size(), 2u);
    EXPECT_EQ(s.ads.ads()[0].state, State::Loading) << "the old ad is let go, not destroyed";
    EXPECT_EQ(s.ads.ads()[1].state, State::Loading);
}

TEST_F(AdmobManagerTest, WithoutAnInterstitialShowDoesNothing) {
    AdmobManager& manager = addManager();
    // No frame has run, so there is no ad yet. In that state a show does not even request one.
    manager.ShowInterstitial();
    EXPECT_TRUE(s.log.lines().empty());
    EXPECT_TRUE(s.ads.ads().empty());
}

TEST_F(AdmobManagerTest, AFailedLoadIsRetriedOnceAndTheNextShowRequestsAgain) {
    // Each load uses up one scripted outcome, so the first load and its retry fail, and the third
    // load, with nothing scripted, succeeds.
    s.ads.script({ScriptedAdvertising::fail("No network"), ScriptedAdvertising::fail("No network")});
    AdmobManager& manager = addManager();
    // More frames than the two loads need, so that a further retry would show up. The second
    // failure leaves no line and starts no third load; only the next show does.
    s.frames(5);
    EXPECT_EQ(s.log.lines(), (Lines{"Ad id successfully set", kTestAdUnit, "RequestInterstitial",
                                    "Interstitial Failed to load: No network", "RequestInterstitial"}));
    ASSERT_EQ(s.ads.ads().size(), 2u);
    EXPECT_EQ(s.ads.ads()[1].state, State::Failed);

    s.log.clear();
    manager.ShowInterstitial();
    s.frames(2);
    EXPECT_EQ(s.log.lines(), Lines{"RequestInterstitial"});
    ASSERT_EQ(s.ads.ads().size(), 3u);
    EXPECT_EQ(s.ads.ads()[2].state, State::Loaded);
}

TEST_F(AdmobManagerTest, DisablingDestroysTheCurrentAdAndDetachesTheHandlersFromIt) {
    AdmobManager& manager = startedManager();
    s.world->destroy(manager.object().ref());
    s.frames(1);
    EXPECT_EQ(s.ads.ads()[0].state, State::Destroyed);
    EXPECT_EQ(s.ads.ads()[0].listeners, 0u);
}

TEST_F(AdmobManagerTest, HandlersLeftOnAShownAdDoNothingOnceTheManagerIsGone) {
    AdmobManager& manager = addManager();
    s.frames(2);
    // The show makes ad 1 the current one, while ad 0 is on screen and still has its handlers.
    manager.ShowInterstitial();
    s.world->destroy(manager.object().ref());
    s.frames(1);
    EXPECT_EQ(s.ads.ads()[1].state, State::Destroyed) << "the current ad is the replacement";
    EXPECT_EQ(s.ads.ads()[0].listeners, 1u) << "detaching from the replacement leaves the shown ad's handlers";

    s.log.clear();
    s.ads.closeShownAd();
    // Delivers the closing event directly, without a frame, to handlers whose manager no longer
    // exists. They must notice that and stay silent.
    s.ads.deliverEvents();
    EXPECT_TRUE(s.log.lines().empty());
}

TEST_F(AdmobManagerTest, ShareHandsTheShareTextToThePlugin) {
    // Declared before the world that is given its address, so it outlives that world.
    engine::ScriptedJavaBridge java;
    // A world of its own, because the fixture's world has no Java bridge.
    ServiceWorld w("Android", &java);
    engine::SceneObject& services = w.world->createObject("Services");
    services.addComponent<AdmobManager>();
    services.addComponent<PluginWrapper>();
    // The button is bound to the method by name, on the object that holds both the manager and the
    // plugin wrapper.
    engine::Button& share = w.button("ShareButton", services, "ShareUs");
    w.frames(1);
    w.log.clear();

    share.click();
    EXPECT_EQ(w.log.lines(), Lines{"Into ShareText"});
    const auto calls = java.callsOf(engine::ScriptedJavaBridge::Call::Kind::Call);
    // Checked with ASSERT because back() on an empty list is undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().name, "shareTex");
    EXPECT_EQ(calls.back().args, (engine::JavaArgs{std::string("Kelvora:"),
                                                   std::string("Download And Play\nFor Android : ") + kTestPlayLink}));
}

TEST_F(AdmobManagerTest, ShareWithoutAPluginBridgeDoesNothing) {
    AdmobManager& manager = startedManager();
    manager.ShareUs();
    EXPECT_TRUE(s.log.lines().empty());
}

struct RateCase {
    const char* os;
    // An empty list means that the click must open nothing.
    std::vector<std::string> opened;
};

// Names the case in test listings instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.os;
}

// Has no world of its own: the platform name differs by case, so the test body builds one from its
// parameter.
class RateUsTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateUsTest, OpensTheStorePageOnAndroidOnly) {
    ServiceWorld w(GetParam().os);
    engine::SceneObject& ads = w.world->createObject("Ads");
    ads.addComponent<AdmobManager>();
    w.button("RateButton", ads, "RateUsButton").click();
    EXPECT_EQ(w.app.openedUrls(), GetParam().opened);
}

// The lower-case "android" opens nothing, which pins down that the platform name is compared with
// its case.
INSTANTIATE_TEST_SUITE_P(Platforms, RateUsTest,
                         ::testing::Values(RateCase{"Android", {kTestPlayLink}}, RateCase{"Linux", {}},
                                           RateCase{"android", {}}));

}  // namespace
}  // namespace game_test
