// The Java bridge over JNI, in the process's one JVM (JavaVm).
//
// Handles stand for JNI global references: class handles (openClass) until
// releaseClass, object handles until the bridge goes. Methods and
// constructors are found by name among the public ones whose parameters
// accept the arguments (a text: String or a supertype; an int: int; a handle:
// its object's class or a supertype; none: any reference type), once per
// class, name and argument types; the first such method found is used.
//
// On creation the bridge registers the natives of
// org.kelvora.engine.DesktopActivity, makes one activity that routes the
// plugin's requests to the given AppServices and its calls into the game to
// postCallback(), and puts it in KelvoraPlayer.currentActivity. On
// destruction the activity is closed (its watchers stop, later calls from
// them are dropped) and taken out of currentActivity if still there.
//
// Every call must come from the bridge's own thread (the one that made it, or
// took it over with adoptThread); a call from
// another thread throws JavaError. Java exceptions become JavaError with the
// exception's class and message ("java.lang.IllegalStateException: boom").
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/services/AppServices.h"
#include "engine/services/JavaBridge.h"

namespace engine {

class JavaVm;

class JniJavaBridge final : public JavaBridge {
public:
    // Starts the JVM with this class path (the game's jar and any more) if it
    // does not run yet. Throws JavaError when the JVM or the game's classes
    // cannot be reached.
    JniJavaBridge(AppServices& app, const std::vector<std::string>& classPath);
    ~JniJavaBridge() override;
    JniJavaBridge(const JniJavaBridge&) = delete;
    JniJavaBridge& operator=(const JniJavaBridge&) = delete;

    JavaObject openClass(std::string_view className) override;
    JavaObject getStaticObject(JavaObject javaClass, std::string_view field) override;
    void releaseClass(JavaObject javaClass) override;
    JavaObject newObject(std::string_view className, const JavaArgs& args) override;
    void call(JavaObject target, std::string_view method, const JavaArgs& args) override;
    std::string callString(JavaObject target, std::string_view method, const JavaArgs& args) override;
    bool callBool(JavaObject target, std::string_view method, const JavaArgs& args) override;

    void adoptThread() override;

    // The activity's window services, for its natives.
    AppServices& app() { return app_; }
    bool onOwnThread() const { return std::this_thread::get_id() == thread_; }

private:
    // What a method gives back, by its JNI type letter ('V', 'Z', 'I', 'L', ...).
    struct Method {
        jmethodID id;
        char result;
        std::string resultType;  // the Java name, for messages
    };
    struct Handle {
        jobject ref;       // global
        std::size_t type;  // index in classes_ of the object's class
        bool isClass;
    };
    // The jclass, jmethodID and jfieldID of the reflection calls the lookups use.
    struct Reflection;

    void checkThread(std::string_view what) const;
    const Handle& handle(JavaObject object, std::string_view what) const;
    // A handle for the object (none for null), holding a new global reference.
    JavaObject keep(jobject object, bool isClass);
    std::size_t classIndex(jclass local);
    std::size_t findClass(std::string_view className);
    const Method& findMethod(std::size_t type, std::string_view name, const JavaArgs& args);
    Method lookUp(std::size_t type, std::string_view name, const JavaArgs& args);
    bool accepts(jclass parameterType, const JavaValue& arg);
    std::string describeArguments(const JavaArgs& args);
    std::vector<jvalue> javaArguments(const JavaArgs& args);
    // Calls a method of the target's class. The caller holds a LocalFrame for
    // an object result.
    jvalue invoke(JavaObject target, std::string_view method, const JavaArgs& args, bool (*wanted)(const Method&),
                  const char* wantedName);
    std::string className(jclass type);
    // The pending exception as "class: message", cleared; empty when none.
    std::string takeException();
    // Throws the pending exception as JavaError, or `context` with it when given.
    [[noreturn]] void fail(const std::string& context = {});
    // fail(context) when a Java exception is pending.
    void check(const std::string& context);
    void releaseAll();

    AppServices& app_;
    JavaVm& vm_;
    JNIEnv* env_;
    std::thread::id thread_;
    jlong id_;
    std::unique_ptr<Reflection> reflection_;
    jobject activity_ = nullptr;   // global
    std::vector<jclass> classes_;  // global; the index is a class's identity here
    std::unordered_map<std::string, std::size_t> classesByName_;
    std::unordered_map<std::string, Method> methods_;
    std::unordered_map<std::uint64_t, Handle> handles_;
    std::uint64_t nextHandle_ = 1;
};

}  // namespace engine
