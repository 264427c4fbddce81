// What the Java bridge's tests share: a bridge over the game's jar and the
// test classes (all of a test process's bridges share its one JVM).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/java/DesktopJavaBridge.h"
#ifdef KELVORA_HAVE_JAVA
#include "engine/java/JniJavaBridge.h"
#endif

namespace java_test {

#ifdef KELVORA_HAVE_JAVA
inline std::vector<std::string> testClassPath() {
    std::vector<std::string> path = engine::desktopJavaClassPath();
    path.emplace_back(KELVORA_TEST_JAR);
    return path;
}

inline std::unique_ptr<engine::JniJavaBridge> makeTestBridge(engine::AppServices& app) {
    return std::make_unique<engine::JniJavaBridge>(app, testClassPath());
}
#endif

}  // namespace java_test
