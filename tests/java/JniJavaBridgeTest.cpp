// The JNI bridge against the small classes of tests/java/org/kelvora/test:
// results, arguments, constructors, Java exceptions, lookups that fail,
// class handles, the thread rule and the one JVM.
#include "engine/java/JniJavaBridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/java/JavaVm.h"
#include "java/JavaTestBridge.h"

namespace java_test {
namespace {

using engine::JavaArgs;
using engine::JavaError;
using engine::JavaObject;

// Dotted form, as Class.getName() returns it; one test compares the two directly.
constexpr const char* kProbe = "org.kelvora.test.Probe";

// Gives each test a new bridge and a Probe made through it. The JVM behind them is shared by the
// whole process, so static Java state carries over from test to test. The bridge belongs to the
// thread that runs SetUp, which is also the one the test bodies run on.
class JniJavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        java = makeTestBridge(app);
        // The int32_t is spelled out because argument types choose the Java constructor: here the
        // one taking a String and an int.
        probe = java->newObject(kProbe, {std::string("probe"), std::int32_t{7}});
    }

    // The message of the JavaError the call throws.
    static std::string errorOf(const std::function<void()>& call) {
        // Only JavaError is caught. Another exception type leaves the helper and fails the test in
        // GoogleTest.
        try {
            call();
        } catch (const JavaError& e) {
            return e.what();
        }
        // A call that wrongly succeeds yields this text, so the caller's comparison fails and
        // shows why.
        return "(no error)";
    }

    // Declared before the bridge, which is built on a reference to it and is therefore destroyed
    // first.
    engine::HeadlessAppServices app;
    std::unique_ptr<engine::JniJavaBridge> java;
    JavaObject probe;
};

TEST_F(JniJavaBridgeTest, VoidStringAndBooleanResults) {
    java->call(probe, "remember", {std::string("kept")});
    EXPECT_EQ(java->callString(probe, "last", {}), "kept");
    // The same method name with an extra int reaches another overload, which repeats the text:
    // "ab" three times.
    java->call(probe, "remember", {std::string("ab"), std::int32_t{3}});
    EXPECT_EQ(java->callString(probe, "last", {}), "ababab");
    EXPECT_EQ(java->callString(probe, "nothing", {}), "") << "a null string reads as empty";
    EXPECT_TRUE(java->callBool(probe, "yes", {}));
    // A negative number, so the sign has to survive the crossing as well.
    EXPECT_TRUE(java->callBool(probe, "isEven", {std::int32_t{-4}}));
    EXPECT_FALSE(java->callBool(probe, "isEven", {std::int32_t{7}}));
    // A result call() does not want is dropped, whatever its type.
    java->call(probe, "number", {});
    java->call(probe, "echo", {std::string("dropped")});
}

TEST_F(JniJavaBridgeTest, TextsCrossUnchangedBothWays) {
    // Picked for where encodings differ. JNI's modified UTF-8 writes the sheep as two surrogates
    // and a NUL as two bytes, unlike standard UTF-8. The explicit length 10 keeps the part after
    // the NUL, where a C string would stop at 3 characters.
    const std::vector<std::string> texts = {
        "", "plain", "naïve café", "sheep 🐑 and 🐏", std::string("nul\0inside", 10), "line\nbreak"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(java->callString(probe, "echo", {text}), text);
    }
    // 0xFF never occurs in valid UTF-8. It arrives as the replacement character U+FFFD, whose
    // UTF-8 bytes are EF BF BD, and the text around it is kept.
    EXPECT_EQ(java->callString(probe, "echo", {std::string("bad \xff byte")}), "bad \xEF\xBF\xBD byte");
}

TEST_F(JniJavaBridgeTest, OverloadsArePickedByTheArgumentsTypes) {
    const JavaObject other = java->newObject(kProbe, {std::string("other"), std::int32_t{1}});
    struct Case {
        JavaArgs args;
        const char* result;
    };
    // The text before the value names the overload that ran. The two int limits show that the full
    // 32-bit range passes without being cut or widened.
    const std::vector<Case> cases = {
        {{std::string("word")}, "text word"},
        {{std::numeric_limits<std::int32_t>::min()}, "int -2147483648"},
        {{std::numeric_limits<std::int32_t>::max()}, "int 2147483647"},
        {{other}, "named other"},  // a Probe where the interface Named is declared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(java->callString(probe, "describe", c.args), c.result);
    }
    // Passing an object as an argument leaves both handles bound to their own objects.
    EXPECT_EQ(java->callString(probe, "name", {}), "probe");
    EXPECT_EQ(java->callString(other, "name", {}), "other");
}

TEST_F(JniJavaBridgeTest, ConstructorsAreChosenByTheirArguments) {
    const JavaObject plain = java->newObject(kProbe, {});
    EXPECT_EQ(java->callString(plain, "name", {}), "plain");
    EXPECT_EQ(java->callString(probe, "name", {}), "probe");
    // Two objects of one class must get handles that compare unequal.
    EXPECT_NE(plain, probe);
}

TEST_F(JniJavaBridgeTest, AJavaExceptionReachesTheCallerWithItsClassAndMessageAndIsCleared) {
    // The expected form is the exception's class, then a colon and its message; the class stands
    // alone when there is no message, as in the next check.
    EXPECT_EQ(errorOf([&] { java->call(probe, "fail", {std::string("boom")}); }),
              "java.lang.IllegalStateException: boom");
    EXPECT_EQ(errorOf([&] { java->call(probe, "failWithoutMessage", {}); }), "java.lang.UnsupportedOperationException");
    // Constructors report their exceptions the same way as methods do.
    EXPECT_EQ(errorOf([&] {
                  java->newObject(kProbe, {std::string(""), std::int32_t{1}});
              }),
              "java.lang.IllegalArgumentException: a probe needs a name");
    // The error's text travels as a C string: a NUL in the message shows.
    EXPECT_EQ(errorOf([&] { java->call(probe, "fail", {std::string("before\0after", 12)}); }),
              "java.lang.IllegalStateException: before\\u0000after");
    // Nothing is left pending: the next calls work.
    EXPECT_EQ(java->callString(probe, "echo", {std::string("after")}), "after");
}

// One call that must fail. The run function gets the bridge and the fixture's probe, and each text
// in mentions must occur somewhere in the error message.
struct FailureCase {
    const char* label;
    std::function<void(engine::JavaBridge&, JavaObject probe)> run;
    std::vector<std::string> mentions;
};

TEST_F(JniJavaBridgeTest, WhatCannotBeFoundOrCalledFailsNamingIt) {
    // Grouped by what goes wrong: lookup of classes, methods and constructors, then result types,
    // handles and static fields. Messages are matched in part, so their wording can change as long
    // as they name the culprit.
    const std::vector<FailureCase> cases = {
        {"missing class",
         [](engine::JavaBridge& j, JavaObject) { j.openClass("org.kelvora.test.Missing"); },
         {"org.kelvora.test.Missing", "not found"}},
        {"missing class for new",
         [](engine::JavaBridge& j, JavaObject) { j.newObject("org.kelvora.test.Missing", {}); },
         {"org.kelvora.test.Missing", "not found"}},
        {"missing method",
         [](engine::JavaBridge& j, JavaObject p) { j.call(p, "vanish", {std::int32_t{1}}); },
         {kProbe, "'vanish'", "(int)"}},
        {"wrong argument types",
         [](engine::JavaBridge& j, JavaObject p) { j.callBool(p, "isEven", {std::string("2")}); },
         {"'isEven'", "(String)"}},
        {"no constructor for these arguments",
         [](engine::JavaBridge& j, JavaObject) { j.newObject(kProbe, {std::int32_t{1}}); },
         {"constructor", "(int)"}},
        {"static methods are not called on objects",
         [](engine::JavaBridge& j, JavaObject p) { j.callString(p, "staticOnly", {}); },
         {"'staticOnly'"}},
        {"string wanted, boolean given",
         [](engine::JavaBridge& j, JavaObject p) { j.callString(p, "yes", {}); },
         {"returns boolean, not a String"}},
        {"boolean wanted, string given",
         [](engine::JavaBridge& j, JavaObject p) { j.callBool(p, "last", {}); },
         {"returns java.lang.String, not a boolean"}},
        {"null target", [](engine::JavaBridge& j, JavaObject) { j.call({}, "touch", {}); }, {"'touch'", "null"}},
        {"unknown target",
         [](engine::JavaBridge& j, JavaObject) { j.call(JavaObject{987654}, "touch", {}); },
         {"'touch'", "released or unknown"}},
        {"unknown handle as an argument",
         [](engine::JavaBridge& j, JavaObject p) { j.callString(p, "describe", {JavaObject{987654}}); },
         {"released or unknown"}},
        {"missing static field",
         [](engine::JavaBridge& j, JavaObject) { j.getStaticObject(j.openClass(kProbe), "absent"); },
         {"org.kelvora.test.Probe.absent", "not a public field"}},
        {"instance field",
         [](engine::JavaBridge& j, JavaObject) { j.getStaticObject(j.openClass(kProbe), "notStatic"); },
         {"notStatic", "not static"}},
        {"primitive field",
         [](engine::JavaBridge& j, JavaObject) { j.getStaticObject(j.openClass(kProbe), "primitive"); },
         {"primitive", "does not hold an object"}},
        {"static field of an object handle",
         [](engine::JavaBridge& j, JavaObject p) { j.getStaticObject(p, "shared"); },
         {"not a class handle"}},
        {"releasing an object handle", [](engine::JavaBridge& j, JavaObject p) { j.releaseClass(p); }, {"not open"}},
    };
    // The cases share one bridge and one probe, so a failure that damaged either would spoil the
    // cases after it too.
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A call that does not throw gives "(no error)", which contains none of the expected
        // texts.
        const std::string message = errorOf([&] { c.run(*java, probe); });
        for (const std::string& mention : c.mentions) EXPECT_NE(message.find(mention), std::string::npos) << message;
    }
    EXPECT_TRUE(java->callBool(probe, "yes", {})) << "the bridge still works";
}

TEST_F(JniJavaBridgeTest, AClassHandleReadsStaticFieldsUntilReleased) {
    const JavaObject probeClass = java->openClass(kProbe);
    // The handle converts to false when the Java value is null, and passing an empty handle gives
    // Java a null again.
    EXPECT_FALSE(java->getStaticObject(probeClass, "shared")) << "a null field reads as none";
    EXPECT_TRUE(java->callBool(probe, "isNull", {JavaObject{}})) << "none passes as null";
    // The counterpart: a real object must not arrive as null.
    EXPECT_FALSE(java->callBool(probe, "isNull", {probe}));

    const JavaObject player = java->openClass(engine::JavaBridge::kPlayerClass);
    const JavaObject activity = java->getStaticObject(player, engine::JavaBridge::kActivityField);
    ASSERT_TRUE(activity);
    // Java's default toString() ends in a hash code after the @, so only the start is compared;
    // rfind with position 0 matches at the beginning or not at all.
    EXPECT_EQ(java->callString(activity, "toString", {}).rfind("org.kelvora.engine.DesktopActivity@", 0), 0u);
    EXPECT_EQ(java->callString(probeClass, "getName", {}), kProbe) << "a class handle is the Class object";

    java->releaseClass(player);
    // Reading through the released handle fails as for an unknown one, and releasing it a second
    // time is an error, not a no-op.
    EXPECT_NE(errorOf([&] { java->getStaticObject(player, "currentActivity"); }).find("released or unknown"),
              std::string::npos);
    EXPECT_NE(errorOf([&] { java->releaseClass(player); }).find("not open"), std::string::npos);
    // The activity has a handle of its own, so releasing the class it was read from does not
    // affect it.
    EXPECT_TRUE(java->callBool(activity, "equals", {activity})) << "objects read from it outlive the class handle";
    java->releaseClass(probeClass);
}

TEST_F(JniJavaBridgeTest, CallsFromAnotherThreadAreRefused) {
    std::string message;
    // The error is caught inside the thread, since an exception leaving a std::thread's function
    // would end the process.
    std::thread other([&] { message = errorOf([&] { java->call(probe, "touch", {}); }); });
    // The join has to come before message is read; it also orders the other thread's write before
    // that read.
    other.join();
    EXPECT_NE(message.find("off the thread that made the bridge"), std::string::npos) << message;
    // The same call works on the bridge's own thread, so the refusal was about the thread and not
    // the method.
    java->call(probe, "touch", {});
}

TEST_F(JniJavaBridgeTest, EveryBridgeOfTheProcessSharesOneJvm) {
    // The JVM already runs since SetUp, so start() only hands back the existing one; its address
    // serves as its identity.
    const engine::JavaVm* vm = &engine::JavaVm::start(testClassPath());
    // Read before the first bridge goes away. Earlier tests may have made probes too, so only the
    // difference can be checked.
    const int madeByFirst = std::stoi(java->callString(probe, "madeSoFar", {}));
    java.reset();

    engine::HeadlessAppServices otherApp;
    const auto second = makeTestBridge(otherApp);
    // Closing the first bridge must not have ended or replaced the JVM.
    EXPECT_EQ(&engine::JavaVm::start(testClassPath()), vm);
    // Probe.made lives in the JVM: the second bridge sees the first one's probes.
    const JavaObject another = second->newObject(kProbe, {});
    // Exactly one probe was made since the count was read. A JVM of its own would have started
    // counting afresh.
    EXPECT_EQ(std::stoi(second->callString(another, "madeSoFar", {})), madeByFirst + 1);
    // A jar that is not on the running JVM's class path is an error that names the jar, rather
    // than a request silently ignored.
    EXPECT_NE(errorOf([] { engine::JavaVm::start({"/elsewhere/more.jar"}); }).find("lacks '/elsewhere/more.jar'"),
              std::string::npos)
        << "the class path is fixed when the JVM starts";
}

TEST_F(JniJavaBridgeTest, AClosedBridgesActivityDropsPostsAndRefusesServices) {
    const JavaObject player = java->openClass(engine::JavaBridge::kPlayerClass);
    const JavaObject activity = java->getStaticObject(player, engine::JavaBridge::kActivityField);
    // Only the class handle is given back; the activity's handle stays usable.
    java->releaseClass(player);
    const JavaObject side = java->newObject("org.kelvora.test.JavaSide", {});
    // The Java side holds on to the activity beyond this bridge: a new JavaSide made through the
    // second bridge still finds it below.
    java->call(side, "keep", {activity});
    java->call(side, "postToKept", {std::string("ping"), std::string("one")});
    // While the bridge is open the post arrives, so its absence later is due to the closing.
    ASSERT_EQ(java->takeCallbacks().size(), 1u);
    java.reset();

    // Separate app services, so a toast that slipped through would show up in one of the two.
    engine::HeadlessAppServices otherApp;
    const auto second = makeTestBridge(otherApp);
    const JavaObject sideAgain = second->newObject("org.kelvora.test.JavaSide", {});
    EXPECT_TRUE(second->callBool(sideAgain, "keptIsClosed", {}));
    // A post to the closed activity is dropped without an error, while asking it for a service, as
    // the toast below does, throws.
    second->call(sideAgain, "postToKept", {std::string("ping"), std::string("late")});
    EXPECT_TRUE(second->takeCallbacks().empty()) << "the old activity's posts reach no bridge";
    EXPECT_EQ(errorOf([&] { second->call(sideAgain, "toastOnKept", {std::string("late")}); }),
              "java.lang.IllegalStateException: the game has closed");
    EXPECT_TRUE(app.toasts().empty());
    EXPECT_TRUE(otherApp.toasts().empty());
}

}  // namespace
}  // namespace java_test
