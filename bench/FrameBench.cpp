// A whole frame of a busy field: walkers with box colliders crossing trigger
// areas, each bobbing through one tween. The field widens with the number of
// walkers (more lanes, same crowd per lane), as a bigger match would.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/TweenManager.h"
#include "engine/world/World.h"

namespace {

constexpr int kWalkersPerLane = 50;
constexpr float kLaneLength = 10.0f;
constexpr float kLaneWidth = 0.6f;
// One frame of 1/50 s is exactly one physics step.
constexpr double kFrame = 1.0 / 50.0;

class Walker : public engine::Behaviour {
public:
    float speed = 1.1f;

    void onUpdate() override {
        engine::SceneObject& self = object();
        self.translateSelf({0.0f, speed * static_cast<float>(world().deltaTime()), 0.0f});
        // Round the lane: back to the start once past the far end.
        if (self.localPosition().y > kLaneLength / 2) {
            engine::Vec3 p = self.localPosition();
            p.y -= kLaneLength;
            self.setLocalPosition(p);
        }
    }
};

void bob(engine::World& world, const engine::ObjectRef& target, bool down) {
    world.tweens().scaleAxis(target, engine::Axis::Y, down ? 0.85f : 1.0f, 0.4).onComplete([&world, target, down] {
        bob(world, target, !down);
    });
}

void addBox(engine::SceneObject& object, engine::Vec2 size, bool trigger) {
    auto& collider = object.addComponent<engine::BoxCollider>();
    collider.size = size;
    collider.isTrigger = trigger;
}

std::unique_ptr<engine::World> makeField(int walkers) {
    auto world = std::make_unique<engine::World>();
    const int lanes = walkers / kWalkersPerLane;
    for (int lane = 0; lane < lanes; ++lane) {
        const float x = static_cast<float>(lane) * kLaneWidth;
        // Spawn areas at both ends and a marker halfway.
        for (float y : {-kLaneLength / 2 + 0.6f, 0.0f, kLaneLength / 2 - 0.6f}) {
            auto& area = world->createObject("Spawn");
            area.setLocalPosition({x, y, 0});
            addBox(area, {0.5f, 1.2f}, true);
        }
        auto& zone = world->createObject("Destroy");
        zone.setLocalPosition({x, kLaneLength / 2 - 0.1f, 0});
        addBox(zone, {0.5f, 0.2f}, false);
        for (int i = 0; i < kWalkersPerLane; ++i) {
            auto& sheep = world->createObject("Sheep");
            sheep.setLocalPosition({x, -kLaneLength / 2 + kLaneLength * static_cast<float>(i) / kWalkersPerLane, 0});
            addBox(sheep, {0.1f, 0.1f}, false);
            sheep.addComponent<engine::Body>().type = engine::BodyType::Dynamic;
            sheep.addComponent<Walker>();
            bob(*world, sheep.ref(), true);
        }
    }
    world->step(kFrame);  // first frame: onStart hooks, first tween reads
    return world;
}

void BM_BusyFrame(benchmark::State& state) {
    const auto world = makeField(static_cast<int>(state.range(0)));
    for (auto _ : state) world->step(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["tweens"] = static_cast<double>(world->tweens().runningCount());
}

BENCHMARK(BM_BusyFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
