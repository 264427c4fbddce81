// Tweens: timed interpolations of values, positions, paths, scales and
// colours, advanced by the world in frame phase 6.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"

namespace engine {

class SceneGraph;
class TweenManager;
struct FrameClock;

// Names one tween for cancelling. Ids are never reused, so a stale id names
// nothing; the default id is none.
struct TweenId {
    std::uint64_t value = 0;

    explicit operator bool() const { return value != 0; }
    friend bool operator==(TweenId, TweenId) = default;
};

// Time curves. Linear is the default of every tween.
enum class Ease : std::uint8_t { Linear, InQuad, OutQuad, InOutQuad };

// Maps linear progress 0..1 to curved progress; 0 and 1 map to themselves.
float easeValue(Ease curve, float t);

enum class Axis : std::uint8_t { X = 0, Y = 1, Z = 2 };

// Returned by the creation calls to attach callbacks and a curve in the same
// statement, and convertible to the tween's id:
//   world.tweens().value(owner, 1.0f, 0.0f, 4.5).onUpdate([](float v) {...}).onComplete([] {...});
// Use it at once: calls on a builder whose tween has ended do nothing.
class Tween {
public:
    // Runs on every step after the tween has placed its target, so what the
    // callback sets wins. It gets the current value of a plain-value tween
    // and the eased progress 0..1 of any other kind; a callback taking no
    // argument is accepted too.
    template <class Fn>
    Tween& onUpdate(Fn fn);
    // Runs once when the tween finishes, after the steps of every tween of
    // that frame; never for a tween that was cancelled or whose object is gone.
    Tween& onComplete(std::function<void()> fn);
    Tween& ease(Ease curve);

    TweenId id() const { return {serial_}; }
    operator TweenId() const { return id(); }  // NOLINT: implicit by design

private:
    friend class TweenManager;
    Tween(TweenManager& manager, std::uint32_t slot, std::uint64_t serial)
        : manager_(&manager), slot_(slot), serial_(serial) {}
    Tween& setUpdate(std::function<void(float)> fn);

    TweenManager* manager_;
    std::uint32_t slot_;
    std::uint64_t serial_;
};

// Owns every tween of one world. Each tween belongs to one object: the one
// it animates, or for a plain value the owner named when it is made.
// Cancelling that object's tweens stops it, and it ends silently (no
// callbacks) once the object is gone; an object destroyed this frame is
// still there until the frame ends.
//
// A tween reads its start value when it first runs, not when it is made. It
// sits out the frame it was made in and first runs in the next frame's
// advance, so it counts time as a wait does (which never ends in the frame it
// began): a tween of d seconds and a wait(d) begun in the same frame end in
// the same frame, the wait first (phase 5, then the tweens' phase 6). Each
// advance steps every running tween in the order they
// were started (place the target, then call its update callback), and after
// all of them runs the completions of those that finished, in the same
// order. A tween cancelled before its completion runs never completes, also
// when a completion earlier in the same frame cancels it. Durations are
// seconds of scaled game time: advance(0) (time scale 0) moves nothing and
// calls nothing. Callbacks run inside SceneGraph::guard, so an exception is
// logged and the other tweens go on.
//
// Bad arguments (a target that is none, a negative duration, a path of fewer
// than 4 points, a colour tween on an object without that component) throw
// an EngineError that says what was wrong.
class TweenManager {
public:
    // The graph guards the callbacks; the clock is the frame loop's; both
    // must outlive the manager.
    TweenManager(SceneGraph& graph, const FrameClock& clock);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    Tween value(const ObjectRef& owner, float from, float to, double seconds);
    Tween move(const ObjectRef& target, const Vec3& worldPosition, double seconds);
    Tween moveLocal(const ObjectRef& target, const Vec3& localPosition, double seconds);
    // Travels the Catmull-Rom curve through `worldPoints` (see CatmullRomPath)
    // at `speed` world units per second, so it lasts length / speed. Each step
    // also turns the target in the screen plane so that its x axis points
    // along the direction of travel.
    Tween path(const ObjectRef& target, std::span<const Vec3> worldPoints, double speed);
    Tween scale(const ObjectRef& target, const Vec3& localScale, double seconds);
    Tween scaleAxis(const ObjectRef& target, Axis axis, float localScale, double seconds);
    // Colours are stored as given, components above 1 included.
    Tween imageColor(const ObjectRef& target, const Color& color, double seconds);
    Tween textColor(const ObjectRef& target, const Color& color, double seconds);
    // The alpha of the target's Image, or of its Text when it has no Image.
    Tween alpha(const ObjectRef& target, float alpha, double seconds);

    void cancel(TweenId id);
    void cancel(const ObjectRef& object);
    void cancelAll();
    // Cancels everything and frees the memory the tweens used (from inside a
    // tween callback, once the advance is over).
    void reset();

    bool isTweening(const ObjectRef& object) const;
    std::size_t runningCount() const;

    // Frame phase 6.
    void advance(double scaledSeconds);

private:
    friend class Tween;
    struct Record;
    struct State;
    enum class Kind : std::uint8_t;
    enum class Phase : std::uint8_t;

    Record& start(Kind kind, const ObjectRef& object, double seconds, const char* call);
    Tween builder(const Record& record);
    Record* find(std::uint32_t slot, std::uint64_t serial);
    void step(Record& record, double seconds);
    void compact();

    SceneGraph& graph_;
    const FrameClock& clock_;
    std::unique_ptr<State> state_;
};

template <class Fn>
Tween& Tween::onUpdate(Fn fn) {
    if constexpr (std::is_invocable_v<Fn&, float>) {
        return setUpdate(std::function<void(float)>(std::move(fn)));
    } else {
        static_assert(std::is_invocable_v<Fn&>, "a tween's update callback takes a float or nothing");
        return setUpdate([call = std::move(fn)](float) mutable { call(); });
    }
}

}  // namespace engine
