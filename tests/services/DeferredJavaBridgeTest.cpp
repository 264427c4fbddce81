// The bridge made on a worker thread: what is asked for before it is ready
// is queued or waits, in order, with stand-in handles that later resolve;
// a bridge that cannot be made gives one warning.
#include "engine/services/DeferredJavaBridge.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

using engine::JavaError;
using engine::JavaObject;
using Kind = engine::ScriptedJavaBridge::Call::Kind;

// The worker, once begun, makes a scripted bridge when the test opens the
// gate (or throws the scripted failure).
class DeferredJavaBridgeTest : public ::testing::Test {
protected:
    // A test that stops at a failed ASSERT can leave the worker waiting at the gate. This body
    // runs before the members are destroyed, so the worker is released before the bridge goes.
    ~DeferredJavaBridgeTest() override { openGate(); }

    // The failure text is captured by copy because the worker uses it after this function has
    // returned. An empty text means that the bridge gets made.
    void makeBridge(std::string failure = {}) {
        bridge = std::make_unique<engine::DeferredJavaBridge>(log, [this, failure] {
            gate.wait();
            if (!failure.empty()) throw JavaError(failure);
            auto made = std::make_unique<engine::ScriptedJavaBridge>();
            made->returnString("country", "NO");
            made->failOn("Missing", "java.lang.ClassNotFoundException: Missing");
            // Ownership moves to the deferred bridge, so this pointer is good while that bridge
            // lives. The worker writes it, so a test reads it after waitUntilReady() or after a
            // call that had to wait.
            scripted = made.get();
            return made;
        });
    }

    // A promise accepts one value and throws on a second, and both a test and the destructor open
    // the gate; the flag makes the repeat harmless.
    void openGate() {
        if (!gateOpen) gatePromise.set_value();
        gateOpen = true;
    }

    engine::CapturingLog log;
    std::promise<void> gatePromise;
    std::shared_future<void> gate = gatePromise.get_future().share();
    bool gateOpen = false;
    engine::ScriptedJavaBridge* scripted = nullptr;
    // Declared last and so destroyed first, while the gate, the log and the other members its
    // worker uses still exist.
    std::unique_ptr<engine::DeferredJavaBridge> bridge;
};

TEST_F(DeferredJavaBridgeTest, WhatIsAskedBeforeTheBridgeIsReadyRunsInOrderWithItsHandlesResolved) {
    makeBridge();
    // The plugin's start-up, as PluginWrapper does it on the first frame.
    const JavaObject playerClass = bridge->openClass("Player");
    const JavaObject activity = bridge->getStaticObject(playerClass, "currentActivity");
    bridge->releaseClass(playerClass);
    const JavaObject plugin = bridge->newObject("Plugin", {});
    bridge->call(plugin, "init", {activity});
    EXPECT_TRUE(bridge->takeCallbacks().empty());
    // The worker may run from here on but stops at the shut gate, so ready() has to stay false
    // below.
    bridge->begin();
    EXPECT_TRUE(bridge->takeCallbacks().empty());
    EXPECT_FALSE(bridge->ready()) << "nothing above waited for the worker";
    EXPECT_TRUE(plugin && activity) << "stand-ins are handles, not none";

    openGate();
    bridge->waitUntilReady();
    ASSERT_NE(scripted, nullptr);
    const auto& calls = scripted->calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, Kind::OpenClass);
    EXPECT_EQ(calls[1].kind, Kind::GetStatic);
    EXPECT_EQ(calls[1].target, JavaObject{1}) << "the class handle the scripted bridge gave";
    EXPECT_EQ(calls[2].kind, Kind::Release);
    EXPECT_EQ(calls[2].target, JavaObject{1});
    EXPECT_EQ(calls[3].kind, Kind::New);
    EXPECT_EQ(calls[4].kind, Kind::Call);
    EXPECT_EQ(calls[4].target, JavaObject{3}) << "the new object's real handle";
    EXPECT_EQ(std::get<JavaObject>(calls[4].args.at(0)), JavaObject{2}) << "the activity's real handle";
    // The release was queued as well, and had to reach the real class for this count to return to
    // zero.
    EXPECT_EQ(scripted->openClasses(), 0u);

    // Once ready, stand-ins keep working and calls go straight through.
    bridge->call(plugin, "showToast", {std::string("hi")});
    EXPECT_EQ(scripted->calls().back().target, JavaObject{3});
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DeferredJavaBridgeTest, ACallThatNeedsAnAnswerWaitsAndRunsAfterWhatWasQueued) {
    makeBridge();
    const JavaObject plugin = bridge->newObject("Plugin", {});
    bridge->call(plugin, "init", {});
    // callString() blocks this thread until the bridge exists, so the gate has to be opened from
    // another one. The join comes before the fixture's destructor reads the same flag.
    std::thread opener([this] { openGate(); });
    EXPECT_EQ(bridge->callString(plugin, "country", {}), "NO");
    opener.join();
    // The object, its init and then the question: the answer was not allowed to overtake the
    // queue.
    ASSERT_EQ(scripted->calls().size(), 3u);
    EXPECT_EQ(scripted->calls()[1].name, "init");
    EXPECT_EQ(scripted->calls()[2].kind, Kind::CallString);
    EXPECT_EQ(scripted->calls()[2].target, JavaObject{1});
    // No answer was scripted for this name, and the scripted bridge then gives false.
    EXPECT_FALSE(bridge->callBool(plugin, "online", {}));
}

TEST_F(DeferredJavaBridgeTest, AQueuedOperationThatFailsIsLoggedAndItsHandleStandsForNone) {
    makeBridge();
    const JavaObject missing = bridge->newObject("Missing", {});
    // This call is queued on a handle whose object will fail to be made, so it fails in turn. That
    // accounts for the second of the two log lines.
    bridge->call(missing, "init", {});
    openGate();
    bridge->waitUntilReady();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0],
              "Java object of class 'Missing', queued while the bridge started, failed: "
              "java.lang.ClassNotFoundException: Missing");
    // rfind() with position 0 tests for a prefix; the reason that follows it is left open.
    EXPECT_EQ(log.lines()[1].rfind("Java call 'init', queued while the bridge started, failed: ", 0), 0u)
        << log.lines()[1];
    // The caller is there to receive this failure, so it is thrown and adds nothing to the log.
    EXPECT_THROW(bridge->callString(missing, "country", {}), JavaError) << "a later call fails at its caller";
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(DeferredJavaBridgeTest, ABridgeThatCannotBeMadeGivesOneWarningAndEveryOperationFails) {
    makeBridge("the JVM could not start (JNI error -6)");
    const JavaObject plugin = bridge->newObject("Plugin", {});
    bridge->call(plugin, "init", {});
    openGate();
    // Neither begin() nor waitUntilReady() was called: a question that needs an answer gets as far
    // as the failure by itself.
    EXPECT_THROW(bridge->callString(plugin, "country", {}), JavaError);
    ASSERT_EQ(log.lines().size(), 1u) << "the queued operations are dropped, not each logged";
    EXPECT_EQ(log.lines()[0],
              "Java bridge unavailable: the JVM could not start (JNI error -6); the plugin's operations will fail");
    EXPECT_THROW(bridge->openClass("Player"), JavaError);
    EXPECT_EQ(log.lines().size(), 1u);
    // Destroying the bridge must not repeat a warning already given.
    bridge.reset();
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(DeferredJavaBridgeTest, ABridgeThatCannotBeMadeAndIsNeverAskedWarnsWhenItGoes) {
    makeBridge("no JVM here");
    bridge->begin();
    openGate();
    // No operation was there to report the failure, so the destructor is the last chance for the
    // warning, and the log is read after it.
    bridge.reset();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Java bridge unavailable: no JVM here; the plugin's operations will fail");
}

TEST_F(DeferredJavaBridgeTest, OperationsFromAnotherThreadAreRefusedAndCallbacksAreForwarded) {
    makeBridge();
    openGate();
    bridge->waitUntilReady();
    std::string error;
    std::thread other([&] {
        // An exception that leaves a thread's function ends the program, so it is caught here and
        // its text is read after the join.
        try {
            bridge->call(JavaObject{1}, "run", {});
        } catch (const JavaError& e) {
            error = e.what();
        }
    });
    other.join();
    EXPECT_NE(error.find("other than the game's main thread"), std::string::npos) << error;
    // The refusal comes before the call is passed on, so the scripted bridge has seen nothing.
    EXPECT_TRUE(scripted->calls().empty());

    // Posted on the inner bridge and taken from the outer one, which shows that callbacks are
    // passed along.
    scripted->postCallback({"networkStatusCallback", "true"});
    const auto callbacks = bridge->takeCallbacks();
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0].argument, "true");
}

}  // namespace
