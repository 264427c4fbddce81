// The desktop program's bridge: the JNI one, made on a worker thread, when
// the build has Java, else the one that fails clearly, after one warning.
#include "engine/java/DesktopJavaBridge.h"

#include <gtest/gtest.h>

#include <string>

#ifdef KELVORA_HAVE_JAVA
#include "engine/java/JavaVm.h"
#endif
#include "java/JavaTestBridge.h"

namespace java_test {
namespace {

// Which half is compiled depends on the build. With Java the bridge must open a class and read its
// static field; without it, calls must throw JavaError.
TEST(DesktopJavaBridgeTest, GivesTheGamesClassesOrOneWarningAndTheFailingBridge) {
    engine::HeadlessAppServices app;
    engine::CapturingLog log;
#ifdef KELVORA_HAVE_JAVA
    const auto java = engine::makeDesktopJavaBridge(app, log, {KELVORA_TEST_JAR});
    // The bridge is made on a worker thread, so the log can only be judged once that has finished.
    java->waitUntilReady();
    EXPECT_TRUE(log.lines().empty());
    const engine::JavaObject player = java->openClass(engine::JavaBridge::kPlayerClass);
    EXPECT_TRUE(java->getStaticObject(player, engine::JavaBridge::kActivityField));
    java->releaseClass(player);
#else
    const auto java = engine::makeDesktopJavaBridge(app, log);
    EXPECT_THROW(java->callString({}, "getCountry", {}), engine::JavaError);
    // Counted after a failed call, so the call itself must not add a second warning.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("no JDK"), std::string::npos);
    EXPECT_THROW(java->openClass(engine::JavaBridge::kPlayerClass), engine::JavaError);
#endif
}

#ifdef KELVORA_HAVE_JAVA
TEST(DesktopJavaBridgeTest, ClassesTheRunningJvmCannotReachGiveOneWarningAndTheFailingBridge) {
    // Starts the JVM with a class path that lacks the plugin jar below. That path cannot grow
    // afterwards, so the outcome does not depend on which test ran first.
    engine::JavaVm::start(testClassPath());
    engine::HeadlessAppServices app;
    engine::CapturingLog log;
    const auto java = engine::makeDesktopJavaBridge(app, log, {"/nowhere/plugin.jar"});
    EXPECT_THROW(java->callString({}, "getCountry", {}), engine::JavaError);
    // The failed call above has already waited for the outcome, so the warning is in the log by
    // now.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Java bridge unavailable: ", 0), 0u) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("/nowhere/plugin.jar"), std::string::npos) << log.lines()[0];
    EXPECT_THROW(java->openClass(engine::JavaBridge::kPlayerClass), engine::JavaError);
}
#endif

}  // namespace
}  // namespace java_test
