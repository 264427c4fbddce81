// The game's Java plugin through the real bridge, as the game uses it: the
// PluginWrapper and AdmobManager of a small world over headless app services
// (which record toasts, the clipboard, opened addresses, minimise and quit),
// with the settings of the game's own configuration file.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AppServices.h"
#include "engine/services/ScriptedAdvertising.h"
#include "engine/ui/Button.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/services/AdmobManager.h"
#include "game/services/GameConfig.h"
#include "game/services/PluginWrapper.h"
#include "java/JavaTestBridge.h"

namespace java_test {
namespace {

using engine::JavaError;
using engine::JavaObject;
using Lines = std::vector<std::string>;

// Builds a small world whose plugin calls go through the real bridge into Java, and whose effects
// are read back from the headless app services and the log. A test may change the config and apply
// it again, but has to do so before startedPlugin(), which makes the components that use it.
class KelvoraPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameTypes(registry);
        config = GameConfig::load(KELVORA_ASSET_DIR "/config.json");
        java = makeTestBridge(app);
        // The world gets plain pointers to the fixture's members, among them the bridge, which
        // must exist by now.
        world = std::make_unique<engine::World>(
            engine::WorldOptions{.registry = &registry, .log = &log, .app = &app, .ads = &ads, .java = java.get()});
        config.apply(*world);
    }

    // The services object of the game's scene, started.
    PluginWrapper& startedPlugin() {
        // Kept in a member so that tests can aim button clicks at this object. The single step at
        // the end starts both components.
        services = &world->createObject("Services");
        services->addComponent<AdmobManager>();
        PluginWrapper& wrapper = services->addComponent<PluginWrapper>();
        world->step(1.0 / 60);
        return wrapper;
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) world->step(1.0 / 60);
    }

    Lines statusLines() const {
        Lines found;
        for (const std::string& line : log.lines()) {
            // The arrow in the prefix leaves out other lines such as "NET STATUS CHECK".
            if (line.rfind("NET STATUS =>", 0) == 0) found.push_back(line);
        }
        return found;
    }

    // Runs frames, with short real pauses for the plugin's thread, until the
    // log holds this many connectivity reports (or a generous while passes).
    void framesUntilReports(std::size_t count) {
        // Frames deliver what the plugin's thread has posted, and the pauses give that thread time
        // to post. After 1000 rounds, at least five seconds, it gives up without failing; the
        // caller's own checks then report what is missing.
        for (int i = 0; i < 1000 && statusLines().size() < count; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // The order matters for teardown: the world goes first, then the bridge, and only then the
    // services and the log they were given.
    engine::TypeRegistry registry;
    engine::CapturingLog log;
    engine::HeadlessAppServices app{"Linux"};
    engine::ScriptedAdvertising ads;
    GameConfig config;
    std::unique_ptr<engine::JniJavaBridge> java;
    std::unique_ptr<engine::World> world;
    engine::SceneObject* services = nullptr;
};

TEST_F(KelvoraPluginTest, TheFirstConnectivityReportReachesNetworkStatusCallbackOnTheMainThread) {
    std::vector<std::thread::id> heardOn;
    // Subscribed before the plugin starts, so the first report cannot slip by.
    const auto subscription = PluginWrapper::InternetStatusChanged(*world).subscribe(
        [&](bool) { heardOn.push_back(std::this_thread::get_id()); });
    PluginWrapper& wrapper = startedPlugin();
    ASSERT_TRUE(wrapper.plugin);
    ASSERT_TRUE(wrapper.activityContext);
    framesUntilReports(1);
    // The listener writes to the local vector, while the world lives on until the fixture is torn
    // down.
    PluginWrapper::InternetStatusChanged(*world).unsubscribe(subscription);

    // Whether the machine running the test is online is unknown, so the expected line follows what
    // the plugin itself says.
    const bool connected = wrapper.IsInternetAvailable();
    EXPECT_EQ(statusLines(),
              Lines{connected ? "NET STATUS => Internet Connected" : "NET STATUS => Internet Disconnected"});
    // One entry with this thread's id: the event came exactly once, and not on the plugin's
    // thread.
    EXPECT_EQ(heardOn, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(log.contains("NET STATUS CHECK"));
}

TEST_F(KelvoraPluginTest, EachChangeOfConnectivityIsReportedOnce) {
    config.pluginClassName = "org.kelvora.test.ScriptedConnectivityPlugin";
    // The changed plugin class has to be applied before the wrapper is started.
    config.apply(*world);
    const JavaObject side = java->newObject("org.kelvora.test.JavaSide", {});
    // One digit per probe, 1 for online. 1100001 has the runs 11, 0000 and 1, so seven probes lead
    // to three reports.
    java->call(side, "scriptConnectivity", {std::string("1100001")});
    startedPlugin();
    framesUntilReports(3);
    // The script ends up; later probes hold that state and report nothing.
    frames(5);
    // Leaves time for further probes; a wrongly repeated report would then be delivered by the
    // frame after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    frames(1);
    EXPECT_EQ(statusLines(), (Lines{"NET STATUS => Internet Connected", "NET STATUS => Internet Disconnected",
                                    "NET STATUS => Internet Connected"}));
}

TEST_F(KelvoraPluginTest, OnlyTheTextTrueFromAJavaThreadCountsAsConnected) {
    config.pluginClassName = "org.kelvora.test.ScriptedConnectivityPlugin";
    config.apply(*world);
    const JavaObject side = java->newObject("org.kelvora.test.JavaSide", {});
    // Gives one "Disconnected" report and then no change, so the later lines come from the posts
    // below alone.
    java->call(side, "scriptConnectivity", {std::string("0")});
    PluginWrapper& wrapper = startedPlugin();
    framesUntilReports(1);
    // Only the exact lower-case "true" means connected; another capital, another word or an empty
    // text counts as disconnected.
    for (const char* text : {"true", "offline", "True", ""}) {
        java->call(side, "postFromThread",
                   {wrapper.activityContext, std::string("networkStatusCallback"), std::string(text)});
    }
    EXPECT_EQ(statusLines().size(), 1u) << "nothing is handled until the next frame";
    frames(1);
    // The last three lines are equal: the callback logs each message it gets and does not filter
    // out repeats itself.
    EXPECT_EQ(statusLines(), (Lines{"NET STATUS => Internet Disconnected", "NET STATUS => Internet Connected",
                                    "NET STATUS => Internet Disconnected", "NET STATUS => Internet Disconnected",
                                    "NET STATUS => Internet Disconnected"}));
}

TEST_F(KelvoraPluginTest, ToastsLastLikeAPhonesShortAndLongToasts) {
    PluginWrapper& wrapper = startedPlugin();
    // Drops the lines from starting up, so the checks below see only what the toasts log.
    log.clear();
    wrapper.ShowToast("Hello", 0);
    wrapper.ShowToast("Longer 🐑", 1);
    wrapper.ShowToast("Odd length", 9);
    EXPECT_TRUE(log.contains("SHOW TOAST =>Hello"));
    EXPECT_TRUE(log.contains("SHOW TOAST =>Longer 🐑"));
    ASSERT_EQ(app.toasts().size(), 3u);
    EXPECT_EQ(app.toasts()[0].text, "Hello");
    // Length 0 lasts 2 seconds and length 1 lasts 3.5; another value such as 9 is treated like 0.
    EXPECT_DOUBLE_EQ(app.toasts()[0].seconds, 2.0);
    EXPECT_EQ(app.toasts()[1].text, "Longer 🐑");
    EXPECT_DOUBLE_EQ(app.toasts()[1].seconds, 3.5);
    EXPECT_DOUBLE_EQ(app.toasts()[2].seconds, 2.0);
}

TEST_F(KelvoraPluginTest, TheShareButtonPutsTheShareTextOnTheClipboardAndRateUsOpensNothingOnDesktop) {
    startedPlugin();
    auto& share = world->createObject("ShareButton").addComponent<engine::Button>();
    // A click entry names its target object and the method as text, the way a scene stores it, so
    // this also covers the lookup by name.
    share.onClick.push_back({services->ref(), "ShareUs", {}});
    auto& rate = world->createObject("RateButton").addComponent<engine::Button>();
    rate.onClick.push_back({services->ref(), "RateUsButton", {}});
    // Emptied first, so the text found later must come from the click.
    app.setClipboardText("");

    share.click();
    const std::string text = app.clipboardText();
    EXPECT_EQ(text.rfind("Kelvora:\nDownload And Play", 0), 0u) << text;
    const std::string tail = "For Android : " + config.playLink;
    // Without this guard a text shorter than the tail would make the unsigned subtraction below
    // wrap around, and substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    ASSERT_EQ(app.toasts().size(), 1u);
    EXPECT_NE(app.toasts()[0].text.find("clipboard"), std::string::npos);
    EXPECT_TRUE(log.contains("Into ShareText"));

    rate.click();
    EXPECT_TRUE(app.openedUrls().empty()) << "the store page only opens on Android";
    // Errors may end up in the log instead of reaching the test, so the lines are searched for
    // them.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.rfind("error in ", 0), std::string::npos) << line;
}

TEST_F(KelvoraPluginTest, TheMailAddressIsCheckedAndEverythingIsPercentEncoded) {
    PluginWrapper& wrapper = startedPlugin();
    // Each character here tests a rule: the plus sign becomes %2B, a space %20 and not a plus, the
    // line feed %0D%0A as mail expects, and letters beyond ASCII their UTF-8 bytes, two for ü and
    // four for the sheep. Only the @ between name and domain stays as it is.
    wrapper.sendEmail("kelvora.team+sheep@mail.example.org", "Hi there & more?", "Line one\nzweite Zeile: süß 🐑");
    ASSERT_EQ(app.openedUrls().size(), 1u);
    EXPECT_EQ(app.openedUrls()[0],
              "mailto:kelvora.team%2Bsheep@mail.example.org?subject=Hi%20there%20%26%20more%3F"
              "&body=Line%20one%0D%0Azweite%20Zeile%3A%20s%C3%BC%C3%9F%20%F0%9F%90%91");

    // Each entry breaks the form of one plain address: no @ or several, extra header fields after
    // a question mark or line break, a second recipient, spaces or brackets, empty parts between
    // dots, or a domain that starts with a hyphen.
    const std::vector<std::string> refused = {"",
                                              "no-at-sign",
                                              "a@b@c.example",
                                              "a@b.example?cc=other@c.example",
                                              "a@b.example\r\nBcc: other@c.example",
                                              "javascript:alert(1)@b.example",
                                              "a@b.example,other@c.example",
                                              "two words@b.example",
                                              "a@-b.example",
                                              "a..b@c.example",
                                              "a@b..example",
                                              "<a@b.example>"};
    for (const std::string& address : refused) {
        SCOPED_TRACE(address);
        try {
            wrapper.sendEmail(address, "s", "b");
            // Not fatal, so the remaining addresses are still tried; SCOPED_TRACE names the one
            // that got through.
            ADD_FAILURE() << "accepted";
        } catch (const JavaError& e) {
            // Only the exception's class is fixed here; the message after it may differ between
            // addresses.
            EXPECT_EQ(std::string(e.what()).rfind("java.lang.IllegalArgumentException: ", 0), 0u) << e.what();
        }
    }
    EXPECT_EQ(app.openedUrls().size(), 1u) << "a refused address opens nothing";
}

TEST_F(KelvoraPluginTest, CountryMinimiseAndQuitReachTheirServices) {
    PluginWrapper& wrapper = startedPlugin();
    const JavaObject side = java->newObject("org.kelvora.test.JavaSide", {});
    // Sets the country from the Java side, so the result does not depend on the machine's locale.
    java->call(side, "setCountry", {std::string("NZ")});
    EXPECT_EQ(wrapper.GetCountry(), "NZ");
    wrapper.MinimizeApp();
    EXPECT_EQ(app.minimizeCount(), 1);
    // Checked between the two calls, to show that minimising does not also ask the game to quit.
    EXPECT_FALSE(app.quitRequested());
    wrapper.QuiteApp();
    EXPECT_TRUE(app.quitRequested());
}

TEST_F(KelvoraPluginTest, WindowServicesAskedForFromAJavaThreadAreRefused) {
    PluginWrapper& wrapper = startedPlugin();
    const JavaObject side = java->newObject("org.kelvora.test.JavaSide", {});
    // The exception is thrown on the Java thread, so the helper hands its text back as a result
    // instead of letting it reach this caller as a JavaError.
    EXPECT_EQ(java->callString(side, "toastFromThread", {wrapper.activityContext}),
              "java.lang.IllegalStateException: window services only work on the game's main thread");
    EXPECT_TRUE(app.toasts().empty());
}

}  // namespace
}  // namespace java_test
