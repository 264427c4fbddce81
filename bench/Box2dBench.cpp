// The lane workload (see LaneWorkload.h) through Box2D 2.4, for comparison:
// every body dynamic, sleeping off, contacts switched off before solving,
// bodies moved with SetTransform, one world step per step.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <vector>

#include "LaneWorkload.h"

namespace {

class Listener final : public b2ContactListener {
public:
    // Counts begins and ends alike, so one box passing through one trigger adds two.
    long events = 0;
    void BeginContact(b2Contact*) override { ++events; }
    void EndContact(b2Contact*) override { ++events; }
    // Box2D enables a contact again on each step, so it has to be switched off every time.
    // Overlapping solids then don't push each other off their set positions.
    void PreSolve(b2Contact* contact, const b2Manifold*) override { contact->SetEnabled(false); }
};

// Box2D copies the definitions and the shape, so locals will do. The world owns the returned body.
b2Body* addBody(b2World& world, const bench::Rect& r, bool sensor) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(r.x, r.y);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape shape;
    // SetAsBox wants half sizes: a mover of 0.26 gives 0.13.
    shape.SetAsBox(r.width / 2, r.height / 2);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1.0f;
    fixture.isSensor = sensor;
    body->CreateFixture(&fixture);
    return body;
}

void Box2dStep(benchmark::State& state) {
    const bench::LaneWorkload workload(static_cast<int>(state.range(0)));
    b2World world(b2Vec2(0.0f, 0.0f));
    world.SetAllowSleeping(false);
    Listener listener;
    world.SetContactListener(&listener);
    for (const auto& r : workload.triggers()) addBody(world, r, true);
    for (const auto& r : workload.solids()) addBody(world, r, false);
    const float size = bench::LaneWorkload::kMoverSize;
    std::vector<b2Body*> movers;
    // All movers start piled up at the origin; the first advance spreads them over their lanes
    // before the world steps.
    for (int i = 0; i < workload.movers(); ++i) movers.push_back(addBody(world, {0.0f, 0.0f, size, size}, false));
    long step = 0;
    auto advance = [&] {
        for (int i = 0; i < workload.movers(); ++i) {
            float x = 0.0f;
            float y = 0.0f;
            workload.position(i, step, x, y);
            movers[static_cast<std::size_t>(i)]->SetTransform(b2Vec2(x, y), 0.0f);
        }
        world.Step(static_cast<float>(bench::LaneWorkload::kStep), 8, 3);
        ++step;
    };
    // Fifty steps, one second of game time, let the first contacts form untimed. The count is then
    // cleared so that the rate covers timed steps only.
    for (int i = 0; i < 50; ++i) advance();
    listener.events = 0;
    const long timedFrom = step;
    for (auto _ : state) advance();
    state.counters["events/step"] = static_cast<double>(listener.events) / static_cast<double>(step - timedFrom);
}

}  // namespace

// At 100 movers a lane these are 10 and 100 lanes, with 40 and 400 triggers.
BENCHMARK(Box2dStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
