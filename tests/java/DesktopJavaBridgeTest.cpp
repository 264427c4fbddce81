// The desktop program's bridge: the JNI one when the build has Java, else
// the one that fails clearly, after one warning.
#include "engine/java/DesktopJavaBridge.h"

#include <gtest/gtest.h>

#include <string>

#include "java/JavaTestBridge.h"

namespace java_test {
namespace {

TEST(DesktopJavaBridgeTest, GivesTheGamesClassesOrOneWarningAndTheFailingBridge) {
    engine::HeadlessAppServices app;
    engine::CapturingLog log;
#ifdef KELVORA_HAVE_JAVA
    const auto java = engine::makeDesktopJavaBridge(app, log, {KELVORA_TEST_JAR});
    EXPECT_TRUE(log.lines().empty());
    const engine::JavaObject player = java->openClass(engine::JavaBridge::kPlayerClass);
    EXPECT_TRUE(java->getStaticObject(player, engine::JavaBridge::kActivityField));
    java->releaseClass(player);
#else
    const auto java = engine::makeDesktopJavaBridge(app, log);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("no JDK"), std::string::npos);
    EXPECT_THROW(java->openClass(engine::JavaBridge::kPlayerClass), engine::JavaError);
#endif
}

}  // namespace
}  // namespace java_test
