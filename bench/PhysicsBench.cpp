// Our physics step on the lane workload (see LaneWorkload.h).
#include <benchmark/benchmark.h>

#include <vector>

#include "LaneWorkload.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/World.h"

namespace {

// Counts the contact and trigger callbacks of one mover into a counter that all movers share. An
// overlap reported as begun, twice as continuing and then as ended adds four; a solid contact adds
// one, at its beginning.
class EventCounter final : public engine::Behaviour {
public:
    // Set as soon as the component is added, because the callbacks write through it.
    long* events = nullptr;
    void onContactBegin(const engine::Contact&) override { ++*events; }
    void onTriggerBegin(const engine::TriggerContact&) override { ++*events; }
    void onTriggerContinue(const engine::TriggerContact&) override { ++*events; }
    void onTriggerEnd(const engine::TriggerContact&) override { ++*events; }
};

// Makes an object with a collider but, unlike the movers, no Body, and never moves it again.
void addStatic(engine::World& world, const bench::Rect& r, bool trigger) {
    auto& object = world.createObject(trigger ? "Area" : "Wall");
    object.setLocalPosition({r.x, r.y, 0.0f});
    auto& collider = object.addComponent<engine::BoxCollider>();
    collider.size = {r.width, r.height};
    collider.isTrigger = trigger;
}

void PhysicsStep(benchmark::State& state) {
    const bench::LaneWorkload workload(static_cast<int>(state.range(0)));
    engine::World world;
    long events = 0;
    for (const auto& r : workload.triggers()) addStatic(world, r, true);
    for (const auto& r : workload.solids()) addStatic(world, r, false);
    std::vector<engine::SceneObject*> movers;  // the benchmark frees none of them
    for (int i = 0; i < workload.movers(); ++i) {
        auto& sheep = world.createObject("Sheep");
        sheep.addComponent<EventCounter>().events = &events;
        sheep.addComponent<engine::Body>();
        sheep.addComponent<engine::BoxCollider>().size = {bench::LaneWorkload::kMoverSize,
                                                          bench::LaneWorkload::kMoverSize};
        movers.push_back(&sheep);
    }
    long step = 0;
    // Puts each mover where the workload wants it for this step, then steps the physics. The
    // placing is therefore part of the time measured.
    auto advance = [&] {
        for (int i = 0; i < workload.movers(); ++i) {
            float x = 0.0f;
            float y = 0.0f;
            workload.position(i, step, x, y);
            movers[static_cast<std::size_t>(i)]->setLocalPosition({x, y, 0.0f});
        }
        world.physics().step(bench::LaneWorkload::kStep);
        ++step;
    };
    // Untimed steps, so that the timed ones do not include the first step's work.
    for (int i = 0; i < 50; ++i) advance();
    events = 0;
    const long timedFrom = step;
    for (auto _ : state) advance();
    // Steps before timedFrom are left out of the divisor just as their events were zeroed: 600
    // events over 200 timed steps give 3.
    state.counters["events/step"] = static_cast<double>(events) / static_cast<double>(step - timedFrom);
}

}  // namespace

BENCHMARK(PhysicsStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
