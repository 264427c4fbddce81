/*
 * Holds the callback queue that bridges share, and two bridges that reach no Java. The queue is
 * the one part guarded by a mutex, as callbacks may be posted from other threads. The unavailable
 * bridge turns each operation into a JavaError naming what was asked. The scripted one logs each
 * call, applies scripted failures, then answers with a new handle or a scripted result, and tracks
 * which class handles are open.
 */
#include "engine/services/JavaBridge.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// Being noreturn, it lets the functions below that promise a value end without a return statement.
[[noreturn]] void unavailable(const std::string& what) {
    throw JavaError(what + ": no Java bridge on this platform");
}

std::string quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

}  // namespace

void JavaBridge::postCallback(JavaCallback callback) {
    const std::lock_guard<std::mutex> lock(callbacksMutex_);
    callbacks_.push_back(std::move(callback));
}

std::vector<JavaCallback> JavaBridge::takeCallbacks() {
    std::vector<JavaCallback> taken;
    const std::lock_guard<std::mutex> lock(callbacksMutex_);
    // The swap keeps the lock short and leaves the shared list empty, so each callback is handed
    // out once. One posted meanwhile waits for the lock and lands in the next batch.
    taken.swap(callbacks_);
    return taken;
}

// ----- UnavailableJavaBridge ----------------------------------------------------------

JavaObject UnavailableJavaBridge::openClass(std::string_view className) {
    unavailable("cannot open Java class " + quoted(className));
}

JavaObject UnavailableJavaBridge::getStaticObject(JavaObject /*javaClass*/, std::string_view field) {
    unavailable("cannot read Java field " + quoted(field));
}

void UnavailableJavaBridge::releaseClass(JavaObject /*javaClass*/) {
    unavailable("cannot release a Java class");
}

JavaObject UnavailableJavaBridge::newObject(std::string_view className, const JavaArgs& /*args*/) {
    unavailable("cannot create a Java object of class " + quoted(className));
}

void UnavailableJavaBridge::call(JavaObject /*target*/, std::string_view method, const JavaArgs& /*args*/) {
    unavailable("cannot call Java method " + quoted(method));
}

std::string UnavailableJavaBridge::callString(JavaObject /*target*/, std::string_view method,
                                              const JavaArgs& /*args*/) {
    unavailable("cannot call Java method " + quoted(method));
}

bool UnavailableJavaBridge::callBool(JavaObject /*target*/, std::string_view method, const JavaArgs& /*args*/) {
    unavailable("cannot call Java method " + quoted(method));
}

// ----- ScriptedJavaBridge -------------------------------------------------------------

void ScriptedJavaBridge::record(Call::Kind kind, JavaObject target, std::string_view name, const JavaArgs& args) {
    // Logged before the checks, so a call that throws below still shows up in calls().
    calls_.push_back({kind, target, std::string(name), args});
    // Opening a class and making an object start from a name, so an empty target is normal for
    // them. For the other kinds passed here it is an error, and it is reported ahead of any
    // scripted failure.
    const bool needsTarget = kind != Call::Kind::OpenClass && kind != Call::Kind::New;
    if (needsTarget && !target) throw JavaError("Java call " + quoted(name) + " on a null object");
    const auto failure = failures_.find(name);
    if (failure != failures_.end()) throw JavaError(failure->second);
}

JavaObject ScriptedJavaBridge::openClass(std::string_view className) {
    record(Call::Kind::OpenClass, {}, className, {});
    const JavaObject handle = fresh();
    open_.push_back(handle);
    return handle;
}

JavaObject ScriptedJavaBridge::getStaticObject(JavaObject javaClass, std::string_view field) {
    record(Call::Kind::GetStatic, javaClass, field, {});
    // Classes and objects draw handles from one counter, so being non-null is not enough. If a
    // class got 1 and an object 2, reading a field from 2 throws here, and so does reading from 1
    // once it is released.
    if (std::find(open_.begin(), open_.end(), javaClass) == open_.end()) {
        throw JavaError("Java field " + quoted(field) + " read from a class handle that is not open");
    }
    return fresh();
}

void ScriptedJavaBridge::releaseClass(JavaObject javaClass) {
    // Logged directly instead of through record(), as a release has no name that a scripted
    // failure could match. A null handle is caught by the search below, since handles start at 1
    // and null is never in open_.
    calls_.push_back({Call::Kind::Release, javaClass, {}, {}});
    const auto it = std::find(open_.begin(), open_.end(), javaClass);
    if (it == open_.end()) throw JavaError("released a Java class handle that is not open");
    open_.erase(it);
}

JavaObject ScriptedJavaBridge::newObject(std::string_view className, const JavaArgs& args) {
    record(Call::Kind::New, {}, className, args);
    return fresh();
}

void ScriptedJavaBridge::call(JavaObject target, std::string_view method, const JavaArgs& args) {
    record(Call::Kind::Call, target, method, args);
}

std::string ScriptedJavaBridge::callString(JavaObject target, std::string_view method, const JavaArgs& args) {
    record(Call::Kind::CallString, target, method, args);
    const auto it = strings_.find(method);
    return it != strings_.end() ? it->second : std::string();
}

bool ScriptedJavaBridge::callBool(JavaObject target, std::string_view method, const JavaArgs& args) {
    record(Call::Kind::CallBool, target, method, args);
    const auto it = bools_.find(method);
    // The lookup adds no entry for an unknown name, and a missing one counts as false.
    return it != bools_.end() && it->second;
}

std::vector<ScriptedJavaBridge::Call> ScriptedJavaBridge::callsOf(Call::Kind kind) const {
    // Returns copies, so the result stays as it is when further calls are logged.
    std::vector<Call> found;
    for (const Call& c : calls_) {
        if (c.kind == kind) found.push_back(c);
    }
    return found;
}

}  // namespace engine
