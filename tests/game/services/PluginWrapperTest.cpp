// The Android plugin bridge: start-up, one Java call per operation, failures
// reaching the caller, and the connectivity reports.
#include "game/services/PluginWrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/services/AdmobManager.h"
#include "game/services/ServiceFixture.h"

namespace game_test {
namespace {

using engine::JavaArgs;
using engine::JavaBridge;
using engine::JavaError;
using engine::JavaObject;
using Call = engine::ScriptedJavaBridge::Call;
using Kind = Call::Kind;
using Lines = std::vector<std::string>;

// Pairs a scripted Java bridge with a whole test world, so a test can script what Java answers and
// then read back the calls that PluginWrapper made.
class PluginWrapperTest : public ::testing::Test {
protected:
    PluginWrapperTest() : s("Android", &java) {}

    PluginWrapper& addWrapper() { return s.world->createObject("Plugin").addComponent<PluginWrapper>(); }
    // Runs one frame so that the start-up calls are done, then empties the log. The bridge keeps
    // its recorded start-up calls, so a test that counts calls must compare with the count it took
    // beforehand.
    PluginWrapper& startedWrapper() {
        PluginWrapper& wrapper = addWrapper();
        s.frames(1);
        s.log.clear();
        return wrapper;
    }

    // Declared before s because members are built in this order and destroyed in reverse: the
    // world is handed this bridge's address, so the bridge must exist first and go last.
    engine::ScriptedJavaBridge java;
    ServiceWorld s;
};

// Start-up is a fixed sequence of five calls: open the player class, read its activity field,
// release the class, construct the plugin, and call init with the activity. Adding the component
// registers it as the world's service at once, but no Java call happens until the first frame.
TEST_F(PluginWrapperTest, BeforeItsFirstFrameItMakesThePluginAndHandsItTheActivity) {
    PluginWrapper& wrapper = addWrapper();
    EXPECT_EQ(s.world->service<PluginWrapper>(), &wrapper);
    EXPECT_TRUE(java.calls().empty());
    s.frames(1);

    const auto& calls = java.calls();
    // An ASSERT, since the checks below index up to calls[4] and must not run on a shorter list.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, Kind::OpenClass);
    EXPECT_EQ(calls[0].name, JavaBridge::kPlayerClass);
    // The handle expected for the first object that the scripted bridge gives out; it ties the
    // field read and the release to the class opened in calls[0].
    const JavaObject playerClass{1};
    EXPECT_EQ(calls[1].kind, Kind::GetStatic);
    EXPECT_EQ(calls[1].target, playerClass);
    EXPECT_EQ(calls[1].name, JavaBridge::kActivityField);
    // The class is needed just for reading the activity, so its release comes before the plugin is
    // made.
    EXPECT_EQ(calls[2].kind, Kind::Release);
    EXPECT_EQ(calls[2].target, playerClass);
    EXPECT_EQ(calls[3].kind, Kind::New);
    EXPECT_EQ(calls[3].name, kTestPluginClass);
    EXPECT_TRUE(calls[3].args.empty());
    EXPECT_EQ(calls[4].kind, Kind::Call);
    EXPECT_EQ(calls[4].target, wrapper.plugin);
    EXPECT_EQ(calls[4].name, "init");
    EXPECT_EQ(calls[4].args, JavaArgs{wrapper.activityContext});
    EXPECT_TRUE(wrapper.activityContext);
    EXPECT_TRUE(wrapper.plugin);
    EXPECT_NE(wrapper.plugin, wrapper.activityContext);
    EXPECT_EQ(java.openClasses(), 0u);
}

// One row of the operation table: the wrapper method to run, the log lines it must write, and the
// single bridge call it must make. The kind tells calls without a result from those returning a
// string or a bool.
struct OperationCase {
    const char* label;
    std::function<void(PluginWrapper&)> run;
    Lines log;
    Kind kind;
    // Compared letter by letter with the name sent to Java, so spellings such as "shareTex" and
    // "quiteApp" are part of what the test pins down.
    const char* method;
    JavaArgs args;
};

TEST_F(PluginWrapperTest, EachOperationLogsThenMakesItsOneCallOnThePlugin) {
    PluginWrapper& wrapper = startedWrapper();
    // The fixture's GameConfig puts this link into the world. ShareText must append it to the
    // message after a line break, so "M" becomes "M", a new line, "For Android : " and the link.
    const std::string link = kTestPlayLink;
    const std::vector<OperationCase> cases = {
        {"ShowToast",
         [](PluginWrapper& w) { w.ShowToast("Hello", 7); },
         {"SHOW TOAST =>Hello"},
         Kind::Call,
         "showToast",
         {std::string("Hello"), std::int32_t{7}}},
        {"GetCountry", [](PluginWrapper& w) { w.GetCountry(); }, {"GET COUNTRY"}, Kind::CallString, "getCountry", {}},
        {"IsInternetAvailable",
         [](PluginWrapper& w) { w.IsInternetAvailable(); },
         {"NET STATUS CHECK"},
         Kind::CallBool,
         "isInternetConnected",
         {}},
        {"MinimizeApp", [](PluginWrapper& w) { w.MinimizeApp(); }, {}, Kind::Call, "minimizeApp", {}},
        {"QuiteApp", [](PluginWrapper& w) { w.QuiteApp(); }, {}, Kind::Call, "quiteApp", {}},
        {"ShareText",
         [](PluginWrapper& w) { w.ShareText("T", "M"); },
         {"Into ShareText"},
         Kind::Call,
         "shareTex",
         {std::string("T"), "M\nFor Android : " + link}},
        {"sendEmail",
         [](PluginWrapper& w) { w.sendEmail("a@b.example", "Subject", "Body"); },
         {"Into sendEmail"},
         Kind::Call,
         "sendEmail",
         {std::string("a@b.example"), std::string("Subject"), std::string("Body")}},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Start-up calls are still on record, so the row is judged by growth: exactly one more
        // call than before.
        const std::size_t before = java.calls().size();
        s.log.clear();
        c.run(wrapper);
        EXPECT_EQ(s.log.lines(), c.log);
        // Must hold before back() is read; with no new call, back() would return the previous
        // operation's call and the checks would compare the wrong one.
        ASSERT_EQ(java.calls().size(), before + 1);
        const Call& call = java.calls().back();
        EXPECT_EQ(call.kind, c.kind);
        EXPECT_EQ(call.target, wrapper.plugin);
        EXPECT_EQ(call.name, c.method);
        EXPECT_EQ(call.args, c.args);
    }
}

TEST_F(PluginWrapperTest, ResultsComeBackUnchanged) {
    PluginWrapper& wrapper = startedWrapper();
    java.returnString("getCountry", "NZ");
    java.returnBool("isInternetConnected", true);
    EXPECT_EQ(wrapper.GetCountry(), "NZ");
    EXPECT_TRUE(wrapper.IsInternetAvailable());
    // A second answer for the same method replaces the first, so both outcomes can be checked on
    // one wrapper.
    java.returnBool("isInternetConnected", false);
    EXPECT_FALSE(wrapper.IsInternetAvailable());
}

// The wrapper logs first and calls Java second, and lets the JavaError through with its message
// intact. The log holds just the operation's own line, so no extra error line is written on the
// way.
TEST_F(PluginWrapperTest, AJavaFailureReachesTheCallerAfterTheLogLine) {
    PluginWrapper& wrapper = startedWrapper();
    java.failOn("getCountry", "country service gone");
    try {
        wrapper.GetCountry();
        // Ends the test as failed if GetCountry returns normally; without it a swallowed error
        // would skip the catch block and go unnoticed.
        FAIL() << "the failure was swallowed";
    } catch (const JavaError& e) {
        EXPECT_STREQ(e.what(), "country service gone");
    }
    EXPECT_EQ(s.log.lines(), Lines{"GET COUNTRY"});
}

// The activity read fails after the class has been opened, so the release has to happen on the
// failure path too. The exception ends start-up before the plugin is constructed; the world logs
// it with the component's and object's names, and the frame completes.
TEST_F(PluginWrapperTest, WhenTheActivityCannotBeReadTheClassIsReleasedAndNoPluginIsMade) {
    java.failOn(std::string(JavaBridge::kActivityField), "no activity");
    PluginWrapper& wrapper = addWrapper();
    s.frames(1);
    EXPECT_EQ(java.openClasses(), 0u);
    EXPECT_TRUE(java.callsOf(Kind::New).empty());
    EXPECT_FALSE(wrapper.plugin);
    EXPECT_TRUE(s.log.contains("error in onStart of PluginWrapper on 'Plugin': no activity"));
    // With no plugin object to call, a later operation throws to its caller instead of quietly
    // doing nothing.
    EXPECT_THROW(wrapper.ShowToast("x", 0), JavaError);
}

// With no bridge, the failure shows up in two places: once when the wrapper starts, and again when
// a button click reaches it. Each adds one log line, while AdmobManager on the same object still
// gets its ad loaded.
TEST(PluginWrapperUnavailableTest, WithoutAJavaBridgeEachFailureIsLoggedWhereItSurfacesAndTheGameGoesOn) {
    ServiceWorld s;  // the world's own bridge: none on this platform
    engine::SceneObject& services = s.world->createObject("Services");
    services.addComponent<AdmobManager>();
    services.addComponent<PluginWrapper>();
    engine::Button& share = s.button("ShareButton", services, "ShareUs");
    s.frames(2);

    // Picks out the lines that begin with "error in ". Searching backwards from position 0 can
    // match nowhere but at the start of the line.
    const auto errors = [&] {
        Lines found;
        for (const std::string& line : s.log.lines()) {
            if (line.rfind("error in ", 0) == 0) found.push_back(line);
        }
        return found;
    };
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("onStart of PluginWrapper"), std::string::npos);
    EXPECT_NE(errors()[0].find("no Java bridge on this platform"), std::string::npos);
    EXPECT_TRUE(s.log.contains("OnAdLoaded event received.")) << "the ads go on";

    share.click();
    // The log was not cleared, so the start-up error is still errors()[0] and the click's error
    // must be errors()[1].
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[1].find("click handler ShareUs"), std::string::npos);
    EXPECT_NE(errors()[1].find("no Java bridge on this platform"), std::string::npos);
    // One more frame after the failed click must run without an exception.
    s.frames(1);
}

struct StatusCase {
    const char* status;
    bool connected;
};

// The comparison is exact: capitals or a leading space make the report count as disconnected.
// Every report, connected or not, writes one log line and raises the event once.
TEST_F(PluginWrapperTest, OnlyTheExactTextTrueCountsAsConnected) {
    PluginWrapper& wrapper = startedWrapper();
    std::vector<bool> heard;
    const auto subscription =
        PluginWrapper::InternetStatusChanged(*s.world).subscribe([&](bool status) { heard.push_back(status); });
    const std::vector<StatusCase> cases = {{"true", true},   {"True", false}, {"TRUE", false},
                                           {"false", false}, {"", false},     {" true", false}};
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.status);
        s.log.clear();
        heard.clear();
        wrapper.networkStatusCallback(c.status);
        EXPECT_EQ(s.log.lines(),
                  Lines{c.connected ? "NET STATUS => Internet Connected" : "NET STATUS => Internet Disconnected"});
        EXPECT_EQ(heard, std::vector<bool>{c.connected});
    }
    // The handler refers to the local heard, while the event belongs to the fixture's world, which
    // outlives this test body. The handler must therefore be removed before heard goes.
    PluginWrapper::InternetStatusChanged(*s.world).unsubscribe(subscription);
    EXPECT_FALSE(PluginWrapper::InternetStatusChanged(*s.world).hasSubscribers());

    s.log.clear();
    heard.clear();
    // With no subscribers left the report is still logged; it just reaches nobody.
    wrapper.networkStatusCallback("true");
    EXPECT_EQ(s.log.lines(), Lines{"NET STATUS => Internet Connected"});
    EXPECT_TRUE(heard.empty());
}

// A posted callback is queued, then run by the next frame on the thread that steps the world. Two
// posts, "false" then "true", must come out in that order.
TEST_F(PluginWrapperTest, ReportsPostedFromAnotherThreadReachSubscribersOnTheMainThreadDuringAFrame) {
    startedWrapper();
    std::vector<std::thread::id> heardOn;
    const auto subscription = PluginWrapper::InternetStatusChanged(*s.world).subscribe(
        [&](bool) { heardOn.push_back(std::this_thread::get_id()); });
    std::thread java_thread([this] {
        java.postCallback({"networkStatusCallback", "false"});
        java.postCallback({"networkStatusCallback", "true"});
    });
    // Joining first means both posts are complete and heardOn can be read without a race.
    java_thread.join();
    EXPECT_TRUE(heardOn.empty()) << "nothing runs on the posting thread";

    s.frames(1);
    PluginWrapper::InternetStatusChanged(*s.world).unsubscribe(subscription);
    EXPECT_EQ(s.log.lines(), (Lines{"NET STATUS => Internet Disconnected", "NET STATUS => Internet Connected"}));
    EXPECT_EQ(heardOn, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
}

// Four threads add 200 subscriptions each at the same time, so one raise must make 800 calls; a
// lost update would leave fewer. The threads then remove their own subscriptions concurrently, and
// none may remain.
TEST(InternetStatusEventTest, SubscriptionsFromManyThreadsAreAllKeptAndEachCanBeRemoved) {
    InternetStatusEvent event;
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    // Sized for all threads up front, so each thread appends to its own inner list and the outer
    // one never reallocates under them.
    std::vector<std::vector<InternetStatusEvent::Subscription>> ids(kThreads);
    // A plain int is enough: the handlers run inside raise(), which is called here on the main
    // thread after the joins.
    int calls = 0;
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) ids[t].push_back(event.subscribe([&calls](bool) { ++calls; }));
            });
        }
        for (auto& thread : threads) thread.join();
    }
    event.raise(true);
    EXPECT_EQ(calls, kThreads * kEach) << "a subscription was lost to a concurrent change";

    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (auto id : ids[t]) event.unsubscribe(id);
            });
        }
        for (auto& thread : threads) thread.join();
    }
    event.unsubscribe(ids[0][0]);  // already gone: ignored
    EXPECT_FALSE(event.hasSubscribers());
}

// Subscribing from inside a handler must neither block nor change the round in progress. The first
// raise gives "first"; the second gives "first" and then "late".
TEST(InternetStatusEventTest, ASubscriberAddedWhileRaisingHearsOnlyTheNextRaise) {
    InternetStatusEvent event;
    std::vector<std::string> heard;
    event.subscribe([&](bool) {
        heard.push_back("first");
        // True just during the first raise, when heard has one entry. By the second raise it has
        // two, so no further subscriber is added.
        if (heard.size() == 1) event.subscribe([&](bool) { heard.push_back("late"); });
    });
    event.raise(false);
    EXPECT_EQ(heard, Lines{"first"});
    event.raise(false);
    EXPECT_EQ(heard, (Lines{"first", "first", "late"}));
}

}  // namespace
}  // namespace game_test
