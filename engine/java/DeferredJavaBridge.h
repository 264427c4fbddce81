// The desktop's Java bridge, started off the path to the first frame: the
// JVM and the game's classes come up on a worker thread (about 40 ms) while
// the window opens and the first frames are drawn.
//
// Until the JNI bridge is there, operations that return nothing or a handle
// (openClass, getStaticObject, releaseClass, newObject, call) are queued and
// hand out stand-in handles; callString and callBool, which need an answer,
// wait for the JVM. The queue runs, in order, at the first operation or
// takeCallbacks() (the game takes callbacks every frame) after the worker is
// done, so it runs within a frame of the JVM being ready. A queued operation
// that fails is logged once (its caller has moved on) and the handle it was
// to give stands for none, so later calls on it fail at their caller. Stand-in
// handles stay valid for the bridge's life.
//
// When the JVM or the game's classes cannot be reached, one warning goes to
// the log and every operation fails as without Java (UnavailableJavaBridge).
//
// Every operation must come from the thread that made the bridge, which
// takes the JNI bridge over from the worker. The destructor waits for the
// worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/AppServices.h"
#include "engine/services/JavaBridge.h"

namespace engine {

class JniJavaBridge;

class DeferredJavaBridge final : public JavaBridge {
public:
    // `app` and `log` must outlive the bridge.
    DeferredJavaBridge(AppServices& app, Log& log, std::vector<std::string> classPath);
    ~DeferredJavaBridge() override;
    DeferredJavaBridge(const DeferredJavaBridge&) = delete;
    DeferredJavaBridge& operator=(const DeferredJavaBridge&) = delete;

    JavaObject openClass(std::string_view className) override;
    JavaObject getStaticObject(JavaObject javaClass, std::string_view field) override;
    void releaseClass(JavaObject javaClass) override;
    JavaObject newObject(std::string_view className, const JavaArgs& args) override;
    void call(JavaObject target, std::string_view method, const JavaArgs& args) override;
    std::string callString(JavaObject target, std::string_view method, const JavaArgs& args) override;
    bool callBool(JavaObject target, std::string_view method, const JavaArgs& args) override;
    std::vector<JavaCallback> takeCallbacks() override;

    // Whether the JVM came up and the queue ran (false while it starts, and
    // when it could not).
    bool started() const { return jni_ != nullptr; }

private:
    struct Queued {
        std::string what;  // for the log, should it fail
        std::function<void(JavaBridge&)> run;
    };

    // The bridge to call now, or null while the worker is still at work.
    JavaBridge* ready();
    // The bridge to call, waiting for the worker if need be.
    JavaBridge& awaitReady();
    // Takes over the worker's result and runs the queue.
    void settle();
    void checkThread(std::string_view what) const;
    // A stand-in for the handle a queued operation will give.
    JavaObject standIn();
    JavaObject resolved(JavaObject object) const;
    JavaArgs resolved(const JavaArgs& args) const;
    // Queues an operation that gives a handle, and hands out its stand-in.
    JavaObject queueHandle(std::string what, std::function<JavaObject(JavaBridge&)> make);

    Log& log_;
    std::thread::id thread_;
    // Written by the worker before `done_` turns true; read after it.
    std::unique_ptr<JniJavaBridge> made_;
    std::string failure_;
    std::atomic<bool> done_{false};
    std::thread worker_;

    std::unique_ptr<JavaBridge> bridge_;  // once settled: the JNI one, or the one that fails
    JniJavaBridge* jni_ = nullptr;        // bridge_, when it is the JNI one
    std::vector<Queued> queue_;
    std::unordered_map<std::uint64_t, JavaObject> standIns_;
    std::uint64_t nextStandIn_;
};

}  // namespace engine
