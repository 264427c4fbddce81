// The bridge to Java code: the Android app's own classes, or an embedded
// virtual machine on desktop.
//
// Every call runs on the main thread and throws JavaError when the Java side
// or the bridge fails; nothing is swallowed, so the caller sees the failure.
// Calls from Java into the game (a plugin's reports) may come on any thread:
// the bridge queues them with postCallback() and the game takes them on the
// main thread with takeCallbacks(), once per frame.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class JavaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Java object or class held by the bridge. Zero is none (a null object).
// A handle stays valid until released; object handles the game keeps for the
// life of a behaviour are simply never released.
struct JavaObject {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const JavaObject&, const JavaObject&) = default;
};

// One argument: a Java string, a Java int, or the object a handle stands for.
using JavaValue = std::variant<std::string, std::int32_t, JavaObject>;
using JavaArgs = std::vector<JavaValue>;

// A call from Java into the game: a method name and one text.
struct JavaCallback {
    std::string method;
    std::string argument;
};

class JavaBridge {
public:
    // The engine's Android player class and its static field holding the
    // current activity.
    static constexpr std::string_view kPlayerClass = "org.kelvora.engine.KelvoraPlayer";
    static constexpr std::string_view kActivityField = "currentActivity";

    virtual ~JavaBridge() = default;

    // A handle to a class, by its fully qualified name; release it when done.
    virtual JavaObject openClass(std::string_view className) = 0;
    // The object a static field of an open class holds.
    virtual JavaObject getStaticObject(JavaObject javaClass, std::string_view field) = 0;
    virtual void releaseClass(JavaObject javaClass) = 0;
    // A new object of the named class, made by the constructor that takes
    // these arguments.
    virtual JavaObject newObject(std::string_view className, const JavaArgs& args) = 0;
    // Calls a method by name. Calling on a handle that is none fails.
    virtual void call(JavaObject target, std::string_view method, const JavaArgs& args) = 0;
    virtual std::string callString(JavaObject target, std::string_view method, const JavaArgs& args) = 0;
    virtual bool callBool(JavaObject target, std::string_view method, const JavaArgs& args) = 0;

    // Makes the calling thread the bridge's own in place of the one that made
    // it (a bridge made on a worker thread). The caller makes sure the old
    // thread no longer uses it. Most bridges belong to no thread.
    virtual void adoptThread() {}

    // Safe from any thread.
    void postCallback(JavaCallback callback);
    // Every callback posted so far, oldest first; the queue is left empty.
    // Main thread only. A bridge that forwards to another overrides it.
    virtual std::vector<JavaCallback> takeCallbacks();

private:
    std::mutex callbacksMutex_;
    std::vector<JavaCallback> callbacks_;
};

// For platforms without Java: every call throws JavaError saying so.
class UnavailableJavaBridge final : public JavaBridge {
public:
    JavaObject openClass(std::string_view className) override;
    JavaObject getStaticObject(JavaObject javaClass, std::string_view field) override;
    void releaseClass(JavaObject javaClass) override;
    JavaObject newObject(std::string_view className, const JavaArgs& args) override;
    void call(JavaObject target, std::string_view method, const JavaArgs& args) override;
    std::string callString(JavaObject target, std::string_view method, const JavaArgs& args) override;
    bool callBool(JavaObject target, std::string_view method, const JavaArgs& args) override;
};

// A scripted bridge for tests: records every call and returns scripted
// results. Classes open and objects are made with fresh handles; a static
// object field reads as a fresh object.
class ScriptedJavaBridge final : public JavaBridge {
public:
    struct Call {
        enum class Kind { OpenClass, GetStatic, Release, New, Call, CallString, CallBool };
        Kind kind;
        JavaObject target;  // the class or object called on (none for OpenClass and New)
        std::string name;   // class, field or method name
        JavaArgs args;
    };

    JavaObject openClass(std::string_view className) override;
    JavaObject getStaticObject(JavaObject javaClass, std::string_view field) override;
    void releaseClass(JavaObject javaClass) override;
    JavaObject newObject(std::string_view className, const JavaArgs& args) override;
    void call(JavaObject target, std::string_view method, const JavaArgs& args) override;
    std::string callString(JavaObject target, std::string_view method, const JavaArgs& args) override;
    bool callBool(JavaObject target, std::string_view method, const JavaArgs& args) override;

    // Results of string and boolean methods by name (empty text and false
    // when unscripted).
    void returnString(std::string method, std::string result) { strings_[std::move(method)] = std::move(result); }
    void returnBool(std::string method, bool result) { bools_[std::move(method)] = result; }
    // Every later operation on this class, field or method name throws
    // JavaError with the message (after being recorded).
    void failOn(std::string name, std::string message) { failures_[std::move(name)] = std::move(message); }

    const std::vector<Call>& calls() const { return calls_; }
    // The calls of one kind, in order.
    std::vector<Call> callsOf(Call::Kind kind) const;
    // Class handles opened and not yet released.
    std::size_t openClasses() const { return open_.size(); }

private:
    void record(Call::Kind kind, JavaObject target, std::string_view name, const JavaArgs& args);
    JavaObject fresh() { return JavaObject{nextHandle_++}; }

    std::vector<Call> calls_;
    std::map<std::string, std::string, std::less<>> strings_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, std::string, std::less<>> failures_;
    std::vector<JavaObject> open_;
    std::uint64_t nextHandle_ = 1;
};

}  // namespace engine
