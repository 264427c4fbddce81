// A platform without Java: every bridge call fails and says why.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/services/JavaBridge.h"

namespace {

using engine::JavaObject;

TEST(UnavailableJavaBridgeTest, EveryCallThrowsAJavaErrorSayingThereIsNoBridge) {
    engine::UnavailableJavaBridge java;
    // No bridge made this handle; the calls must fail whatever they are given.
    const JavaObject some{3};
    // The calls are stored as functions and run later in the loop. They capture the bridge and the
    // handle by reference, which works because both live until the test ends.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"openClass", [&] { java.openClass("org.example.A"); }},
        {"getStaticObject", [&] { java.getStaticObject(some, "field"); }},
        {"releaseClass", [&] { java.releaseClass(some); }},
        {"newObject", [&] { java.newObject("org.example.A", {}); }},
        {"call", [&] { java.call(some, "run", {std::string("x")}); }},
        {"callString", [&] { java.callString(some, "name", {}); }},
        {"callBool", [&] { java.callBool(some, "ready", {}); }},
    };
    for (const auto& [label, run] : calls) {
        SCOPED_TRACE(label);
        try {
            run();
            // Reached only when the call returned normally. The failure is recorded without
            // stopping, so the remaining calls are still tried; the trace above names the one at
            // fault.
            ADD_FAILURE() << "no error";
        } catch (const engine::JavaError& e) {
            EXPECT_NE(std::string(e.what()).find("no Java bridge on this platform"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
