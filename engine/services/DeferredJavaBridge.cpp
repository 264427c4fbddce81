/*
 * Stands in front of a real bridge that a worker thread builds. Operations first check the calling
 * thread, then either forward to the settled bridge, join a queue, or wait when their caller needs
 * an answer. Settling is the one turning point: it joins the worker, installs the made bridge or
 * the failing one, and replays the queue in order. Handles given out before that are translated
 * through standIns_ whenever they are passed on.
 */
#include "engine/services/DeferredJavaBridge.h"

#include <utility>

namespace engine {

namespace {

// Stand-in handles have this bit set; the handles of the bridges they stand
// for count up from 1 and never reach it.
constexpr std::uint64_t kStandInBit = std::uint64_t{1} << 63;

std::string quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

}  // namespace

DeferredJavaBridge::DeferredJavaBridge(Log& log, Start start)
    : log_(log), thread_(std::this_thread::get_id()), start_(std::move(start)), nextStandIn_(kStandInBit | 1) {}

void DeferredJavaBridge::begin() {
    checkThread("begin");
    // The first call moves start_ into the worker and leaves it empty, so this test stops a second
    // worker from being started.
    if (!start_) return;
    // The worker only writes made_ and failure_, which nothing reads before done_.
    worker_ = std::thread([this, start = std::exchange(start_, nullptr)] {
        try {
            made_ = start();
        } catch (const JavaError& e) {
            failure_ = e.what();
        }
        // The release store pairs with the acquire load in readyBridge(): a thread that sees true
        // here also sees the finished made_ or failure_.
        done_.store(true, std::memory_order_release);
    });
}

DeferredJavaBridge::~DeferredJavaBridge() {
    if (!worker_.joinable()) return;  // never begun: nothing was made
    // The worker writes to members of this object, so it must end before they are destroyed. After
    // the join, made_ and failure_ can be read without looking at done_.
    worker_.join();
    // A bridge that was never used is still the worker's: this thread ends it.
    if (made_) made_->adoptThread();
    // A short run still says once that Java was missing.
    if (!bridge_ && !made_) warnUnavailable();
}

void DeferredJavaBridge::warnUnavailable() {
    log_.write("Java bridge unavailable: " + failure_ + "; the plugin's operations will fail");
}

void DeferredJavaBridge::checkThread(std::string_view what) const {
    if (std::this_thread::get_id() != thread_) {
        throw JavaError("Java call " + quoted(what) + " from a thread other than the game's main thread");
    }
}

JavaBridge* DeferredJavaBridge::readyBridge() {
    // Does not wait for a worker still building: it settles only once done_ is true, when the join
    // has next to nothing left to wait for.
    if (!bridge_ && done_.load(std::memory_order_acquire)) settle();
    return bridge_.get();
}

JavaBridge& DeferredJavaBridge::awaitBridge(std::string_view what) {
    checkThread(what);
    if (!bridge_) settle();
    return *bridge_;
}

void DeferredJavaBridge::waitUntilReady() {
    awaitBridge("waitUntilReady");
}

void DeferredJavaBridge::settle() {
    // Does nothing if the worker was already begun; otherwise it starts one, since the join below
    // needs a thread to wait for.
    begin();
    worker_.join();
    if (made_) {
        made_->adoptThread();
        // Must come before the queue runs, because runQueue() calls through bridge_.
        bridge_ = std::move(made_);
    } else {
        warnUnavailable();
        bridge_ = std::make_unique<UnavailableJavaBridge>();
        // The warning speaks for every operation: the queued ones are
        // dropped, their handles stand for none.
        queue_.clear();
        return;
    }
    runQueue();
}

void DeferredJavaBridge::runQueue() {
    // The queue is moved out first, so queue_ is already empty while its operations run. Each has
    // its own try, so one failure does not keep the later ones from running.
    for (Queued& queued : std::exchange(queue_, {})) {
        try {
            queued.run(*bridge_);
        } catch (const JavaError& e) {
            log_.write("Java " + queued.what + ", queued while the bridge started, failed: " + e.what());
        }
    }
}

JavaObject DeferredJavaBridge::resolved(JavaObject object) const {
    if ((object.id & kStandInBit) == 0) return object;
    const auto it = standIns_.find(object.id);
    return it != standIns_.end() ? it->second : JavaObject{};
}

JavaArgs DeferredJavaBridge::resolved(const JavaArgs& args) const {
    JavaArgs out = args;
    for (JavaValue& value : out) {
        if (auto* object = std::get_if<JavaObject>(&value)) *object = resolved(*object);
    }
    return out;
}

JavaObject DeferredJavaBridge::queueHandle(std::string what, std::function<JavaObject(JavaBridge&)> make) {
    const JavaObject stand{nextStandIn_++};
    // The entry starts as none and stays so if the operation throws, because the assignment in the
    // queued function is then never reached.
    standIns_[stand.id] = JavaObject{};
    // The queue is this bridge's own and runs before it goes.
    queue_.push_back({std::move(what), [this, stand, make = std::move(make)](JavaBridge& bridge) {
                          standIns_[stand.id] = make(bridge);
                      }});
    return stand;
}

JavaObject DeferredJavaBridge::openClass(std::string_view className) {
    checkThread(className);
    if (JavaBridge* bridge = readyBridge()) return bridge->openClass(className);
    return queueHandle("class " + quoted(className),
                       [name = std::string(className)](JavaBridge& b) { return b.openClass(name); });
}

JavaObject DeferredJavaBridge::getStaticObject(JavaObject javaClass, std::string_view field) {
    checkThread(field);
    if (JavaBridge* bridge = readyBridge()) return bridge->getStaticObject(resolved(javaClass), field);
    return queueHandle("field " + quoted(field), [this, javaClass, name = std::string(field)](JavaBridge& b) {
        return b.getStaticObject(resolved(javaClass), name);
    });
}

void DeferredJavaBridge::releaseClass(JavaObject javaClass) {
    checkThread("releaseClass");
    if (JavaBridge* bridge = readyBridge()) return bridge->releaseClass(resolved(javaClass));
    queue_.push_back({"releaseClass", [this, javaClass](JavaBridge& b) {
                          const JavaObject real = resolved(javaClass);
                          // A class whose opening failed was never open.
                          if (real) b.releaseClass(real);
                      }});
}

JavaObject DeferredJavaBridge::newObject(std::string_view className, const JavaArgs& args) {
    checkThread(className);
    if (JavaBridge* bridge = readyBridge()) return bridge->newObject(className, resolved(args));
    return queueHandle(
        "object of class " + quoted(className),
        [this, name = std::string(className), args](JavaBridge& b) { return b.newObject(name, resolved(args)); });
}

void DeferredJavaBridge::call(JavaObject target, std::string_view method, const JavaArgs& args) {
    checkThread(method);
    if (JavaBridge* bridge = readyBridge()) return bridge->call(resolved(target), method, resolved(args));
    queue_.push_back({"call " + quoted(method), [this, target, name = std::string(method), args](JavaBridge& b) {
                          b.call(resolved(target), name, resolved(args));
                      }});
}

std::string DeferredJavaBridge::callString(JavaObject target, std::string_view method, const JavaArgs& args) {
    // awaitBridge() is evaluated before the arguments, so the queue has run by the time target and
    // args are resolved, and a target queued just before already has its real handle.
    return awaitBridge(method).callString(resolved(target), method, resolved(args));
}

bool DeferredJavaBridge::callBool(JavaObject target, std::string_view method, const JavaArgs& args) {
    return awaitBridge(method).callBool(resolved(target), method, resolved(args));
}

std::vector<JavaCallback> DeferredJavaBridge::takeCallbacks() {
    JavaBridge* bridge = readyBridge();
    // Callbacks are taken from the inner bridge, not from this object's own list; until it has
    // settled, the result is empty.
    return bridge != nullptr ? bridge->takeCallbacks() : std::vector<JavaCallback>{};
}

}  // namespace engine
