// A Java bridge made on a worker thread, so that whatever it costs to make
// (the desktop's JVM and the game's classes: tens of milliseconds and most of
// 30 MB) is off the path to the first frame. The owner calls begin() once
// the first frame is on screen, so that the JVM neither competes with it for
// the CPU nor adds its memory to the game's own start-up peak.
//
// Until the bridge is made, the operations that give nothing back or only a
// handle (openClass, getStaticObject, releaseClass, newObject, call) are
// queued and hand out stand-in handles at once; callString and callBool,
// whose caller needs the answer, wait for the worker (beginning it if need
// be). The queue runs in order
// at the first operation or takeCallbacks() (the game takes callbacks every
// frame) after the worker is done, so within a frame of the bridge being
// ready; waitUntilReady() runs it at once. A queued operation that fails is
// logged (its caller has moved on) and the handle it was to give stands for
// none, so later calls on that handle fail at their own caller. Stand-in
// handles stay valid for the bridge's life.
//
// When the worker cannot make the bridge (start throws JavaError), one
// warning goes to the log (at the first operation after, or at the latest
// when the bridge goes), the queued operations are dropped and every later
// operation fails, as without Java (UnavailableJavaBridge).
//
// Every operation must come from the thread that made this bridge, which
// takes the made bridge over from the worker (JavaBridge::adoptThread). The
// destructor waits for the worker.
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
#include "engine/services/JavaBridge.h"

namespace engine {

class DeferredJavaBridge final : public JavaBridge {
public:
    // Makes the bridge to forward to, on the worker thread; throws JavaError
    // when it cannot.
    using Start = std::function<std::unique_ptr<JavaBridge>()>;

    // Nothing starts before begin(). `log` must outlive the bridge.
    DeferredJavaBridge(Log& log, Start start);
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

    // Starts the worker that makes the bridge; later calls do nothing.
    void begin();
    // Waits for the worker (beginning it if need be) and runs the queue.
    void waitUntilReady();
    // Whether the worker is done and the queue ran (whether or not the
    // bridge could be made).
    bool ready() const { return bridge_ != nullptr; }

private:
    struct Queued {
        std::string what;  // for the log, should it fail
        std::function<void(JavaBridge&)> run;
    };

    // The bridge to call now, or null while the worker is still at work.
    JavaBridge* readyBridge();
    // The bridge to call, waiting for the worker if need be.
    JavaBridge& awaitBridge(std::string_view what);
    // Takes over the worker's result and runs the queue.
    void settle();
    void runQueue();
    void warnUnavailable();
    void checkThread(std::string_view what) const;
    JavaObject resolved(JavaObject object) const;
    JavaArgs resolved(const JavaArgs& args) const;
    // Queues an operation that gives a handle, and hands out its stand-in.
    JavaObject queueHandle(std::string what, std::function<JavaObject(JavaBridge&)> make);

    Log& log_;
    std::thread::id thread_;
    Start start_;  // until begin() hands it to the worker
    // Written by the worker before `done_` turns true; read after it.
    std::unique_ptr<JavaBridge> made_;
    std::string failure_;
    std::atomic<bool> done_{false};
    std::thread worker_;

    std::unique_ptr<JavaBridge> bridge_;  // once settled: the made one, or the one that fails
    std::vector<Queued> queue_;
    // Stand-in handle to the handle its operation gave (none until it ran).
    std::unordered_map<std::uint64_t, JavaObject> standIns_;
    std::uint64_t nextStandIn_;
};

}  // namespace engine
