// What the Java bridge's tests share: a bridge over the game's jar and the
// test classes (all of a test process's bridges share its one JVM), and the
// skip under AddressSanitizer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/java/DesktopJavaBridge.h"
#ifdef KELVORA_HAVE_JAVA
#include "engine/java/JniJavaBridge.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
#define KELVORA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVORA_UNDER_ASAN 1
#endif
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

// The JVM relies on signals and on touching guard pages that
// AddressSanitizer takes for faults, so the bridge is only tested without it.
inline bool skipUnderSanitizers() {
#ifdef KELVORA_UNDER_ASAN
    return true;
#else
    return false;
#endif
}

}  // namespace java_test

#define KELVORA_SKIP_JVM_UNDER_SANITIZERS()                                                                  \
    if (java_test::skipUnderSanitizers())                                                                    \
    GTEST_SKIP() << "the JVM cannot run under AddressSanitizer (it uses signals and guard pages ASan takes " \
                    "for faults); the Java bridge is tested in the default preset"
