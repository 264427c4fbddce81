// The world: the composition of the engine. A scene graph (core) together
// with the modules it steps (routines, physics, the UI system, tweens), the
// platform services a game reaches through it, time, randomness and the
// frame loop that runs them all in one order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/FrameClock.h"
#include "engine/core/Random.h"
#include "engine/core/SceneGraph.h"
#include "engine/core/Screen.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/world/DefaultServices.h"
#include "engine/world/FrameGate.h"
#include "engine/world/WorldOptions.h"

namespace engine {

class PhysicsWorld;
class RoutineScheduler;
class TweenManager;
class UiSystem;

class World : public SceneGraph {
public:
    // Physics runs in fixed steps of this much game time.
    static constexpr double kFixedStep = 0.02;

    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ----- Frame loop --------------------------------------------------------
    // Runs one frame of `realSeconds` real time. The phases, in order:
    //   1. Input: pointer presses and releases become button clicks; the back
    //      key's went-down flag is latched.
    //   2. onStart of behaviours created since the last frame whose object is
    //      shown (others wait until they are).
    //   3. Physics: scaled time accumulates; one fixed step per kFixedStep of
    //      it. Each step syncs colliders to the transforms, detects, then
    //      delivers contact and trigger events, ordered by collider id.
    //   4. onUpdate of every started behaviour whose object is shown, in
    //      creation order. Behaviours created during the phase wait for the
    //      next frame.
    //   5. Timed routines whose wait has run out resume.
    //   6. Tweens advance by the scaled frame time: per-step callbacks, then
    //      completions in the order the tweens were started.
    //   7. The render callback, if one is set (none headless).
    //   8. End of frame: destroyed objects run their disabled hooks, leave
    //      their parents and are freed; references to them read as none.
    // The real frame time is clamped to maxFrameTime() first, so a stall
    // cannot teleport objects through each other; the frame duration is that
    // times the time scale.
    void step(double realSeconds);

    // One display frame of `realSeconds`, as the windowed runners call it:
    // one step() of that time, or, while a frame gate is installed, the
    // gate's fixed frames that are due and allowed (at most
    // kMaxFramesPerTick, rendering only after the last) and a render on its
    // own when none may run, so a waiting field stays drawn. Time that could
    // not run is not banked beyond one frame: the gate says how far behind
    // the match is.
    void tick(double realSeconds);
    static constexpr int kMaxFramesPerTick = 240;
    void setFrameGate(FrameGate* gate) { gate_ = gate; }
    // Starts the fixed physics steps afresh from the next frame, as in a
    // world that never ran: a match that must run the same on two devices
    // calls it at its first frame, so the frames each device ran before
    // (menus, waiting) leave no trace in when its physics steps fall.
    void restartFixedSteps() {
        physicsAccumulator_ = 0.0;
        gateAccumulator_ = 0.0;
    }
    FrameGate* frameGate() const { return gate_; }

    const FrameClock& clock() const { return clock_; }
    double deltaTime() const { return clock_.deltaTime; }
    double unscaledDeltaTime() const { return clock_.unscaledDeltaTime; }
    // Sum of all frame durations: the clock timed routines wait on.
    double gameTime() const { return clock_.gameTime; }
    double realTime() const { return clock_.realTime; }
    // Frames completed so far; during a frame, that frame's number (from 1).
    std::uint64_t frameCount() const { return clock_.frameCount; }
    // 0 freezes physics, tweens and routine waits; frame hooks and buttons go
    // on with a frame duration of 0.
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0.0 ? 0.0 : scale; }
    double maxFrameTime() const { return maxFrameTime_; }
    void setMaxFrameTime(double seconds) { maxFrameTime_ = seconds; }
    void setRenderCallback(std::function<void(World&)> render) { render_ = std::move(render); }

    Random& random() { return random_; }

    // ----- Modules and services ----------------------------------------------
    TweenManager& tweens() { return *tweens_; }
    RoutineScheduler& routines() { return *routines_; }
    PhysicsWorld& physics() { return *physics_; }
    UiSystem& ui() { return *ui_; }
    const UiSystem& ui() const { return *ui_; }
    Input& input() { return defaults_->input(); }
    SettingsStore& settings() { return defaults_->settings(); }
    AudioOutput& audio() { return defaults_->audio(); }
    AppServices& app() { return defaults_->app(); }
    Advertising& ads() { return defaults_->ads(); }
    JavaBridge& java() { return defaults_->java(); }
    net::Network& network() { return defaults_->network(); }
    // The relay, room and page address the runner was given (all empty when
    // none was).
    const LaunchOptions& launch() const { return defaults_->launch(); }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    // ----- Game services -------------------------------------------------------
    // The world's own typed services (see ServiceRegistry): they take the
    // place of class-wide statics, so two worlds never see each other's.
    ServiceRegistry& services() { return services_; }
    // The behaviour that provides T in this world, or null.
    template <class T>
    T* service() const {
        return services_.find<T>();
    }

private:
    // The scene graph is built on the services before they are a member.
    World(const WorldOptions& options, std::unique_ptr<DefaultServices> defaults);

    // Phase 0 of a frame: the clock moves on by one frame of real time.
    void advanceClock(double realSeconds);
    // Phases 1 to 8 of a frame, on the clock as it stands.
    void runFrame();
    // The gate's frames of one tick, none of them rendered.
    void runGatedFrames(double realSeconds);
    void runPhysics();

    // Destroyed in reverse: the modules, then the game services, then the
    // platform services, each after the objects that may use them (the
    // destructor frees the objects first).
    std::unique_ptr<DefaultServices> defaults_;
    ServiceRegistry services_;
    Screen screen_;
    Random random_;

    FrameClock clock_;
    double timeScale_ = 1.0;
    double physicsAccumulator_ = 0.0;
    double maxFrameTime_ = 0.1;
    std::function<void(World&)> render_;
    bool renderHeld_ = false;
    FrameGate* gate_ = nullptr;
    double gateAccumulator_ = 0.0;

    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<UiSystem> ui_;
};

}  // namespace engine
