/*
 * Builds the modules, runs the frame loop and takes everything down in a fixed order. step()
 * advances the clock and runs one frame's phases; tick() calls it once, or as often as an
 * installed gate allows. Two accumulators turn uneven time into fixed steps: one counts real time
 * for gated frames, the other scaled time for physics.
 */
#include "engine/world/World.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/services/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// At most this many physics steps per frame; with the frame-time clamp it is
// never reached at time scale 1.
constexpr int kMaxPhysicsStepsPerFrame = 8;
// Absorbs rounding in the accumulators: a sum a hair under 0.02 still counts as a full step
// instead of slipping to the next frame.
constexpr double kStepEpsilon = 1e-9;
}  // namespace

World::World(WorldOptions options) : World(options, std::make_unique<DefaultServices>(options)) {}

World::World(const WorldOptions& options, std::unique_ptr<DefaultServices> defaults)
    : SceneGraph(defaults->log(), defaults->registry(), this),
      defaults_(std::move(defaults)),
      screen_(options.screen),
      random_(options.seed) {
    routines_ = std::make_unique<RoutineScheduler>(*this, clock_);
    tweens_ = std::make_unique<TweenManager>(*this, clock_);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    ui_ = std::make_unique<UiSystem>(*this, screen_);
    setRoutineHost(routines_.get());
    lendModule(*physics_);
}

World::~World() {
    // Tear down without running game hooks: routines first (their frames may
    // hold references), then the modules, then the objects.
    setRoutineHost(nullptr);
    routines_.reset();
    tweens_.reset();
    physics_.reset();
    ui_.reset();
    clearObjects();
}

// ----- Frame loop ------------------------------------------------------------------

void World::step(double realSeconds) {
    advanceClock(realSeconds);
    runFrame();
}

void World::tick(double realSeconds) {
    if (gate_ == nullptr) {
        step(realSeconds);
        return;
    }
    runGatedFrames(realSeconds);
    if (render_) render_(*this);
}

void World::runGatedFrames(double realSeconds) {
    const double frame = gate_->frameSeconds();
    gateAccumulator_ += std::clamp(realSeconds, 0.0, maxFrameTime_);
    renderHeld_ = true;
    // The gate is tested again on each pass because a frame may remove it.
    for (int ran = 0; gate_ != nullptr && ran < kMaxFramesPerTick; ++ran) {
        // With 0.02 s frames and 0.05 s accumulated, two frames are due and 0.01 stays. A catch-up
        // frame that is not due runs without taking time from the accumulator.
        const bool due = gateAccumulator_ + kStepEpsilon >= frame;
        if (!due && gate_->framesBehind() <= 0) break;
        if (!gate_->mayRunFrame()) break;
        if (due) gateAccumulator_ -= frame;
        // advanceClock() clamps this time too, so the gate's frame must not exceed maxFrameTime_
        // to keep its full length.
        step(frame);
    }
    renderHeld_ = false;
    // If the gate refuses with 0.1 s accumulated, only one frame's 0.02 is kept, so waiting does
    // not build up a burst.
    gateAccumulator_ = std::min(gateAccumulator_, frame);
}

void World::advanceClock(double realSeconds) {
    ++clock_.frameCount;
    const double real = std::clamp(realSeconds, 0.0, maxFrameTime_);
    clock_.unscaledDeltaTime = real;
    // At time scale 0.5, a stall of 0.25 s is clamped to 0.1 real and gives 0.05 of game time.
    clock_.deltaTime = real * timeScale_;
    clock_.realTime += real;
    clock_.gameTime += clock_.deltaTime;
}

void World::runFrame() {
    ui_->processInput(input().beginFrame());      // 1. input
    runStartHooks();                              // 2. before-first-frame hooks
    runPhysics();                                 // 3. fixed physics steps
    runUpdateHooks();                             // 4. frame hooks
    routines_->resumeDue();                       // 5. timed routines
    tweens_->advance(clock_.deltaTime);           // 6. tweens
    if (render_ && !renderHeld_) render_(*this);  // 7. render
    flushDestroyed();                             // 8. end of frame
    routines_->compact();
}

void World::runPhysics() {
    // A 0.05 s frame makes two steps of 0.02 and carries 0.01 into the next.
    physicsAccumulator_ += clock_.deltaTime;
    int steps = 0;
    while (physicsAccumulator_ + kStepEpsilon >= kFixedStep && steps < kMaxPhysicsStepsPerFrame) {
        physics_->step(kFixedStep);
        physicsAccumulator_ -= kFixedStep;
        ++steps;
    }
    // At time scale 4, a 0.1 s frame brings 0.4 of game time: eight steps use 0.16, and the 0.24
    // left is cut to 0.02 so the backlog cannot grow.
    if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = std::min(physicsAccumulator_, kFixedStep);
}

}  // namespace engine
