// Cost of one tween advance (frame phase 6) for 1,000 to 10,000 running
// tweens of the kinds the game uses most. Items are tweens: the reported
// rate gives the cost per tween and frame.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/world/World.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::World;

constexpr double kFrame = 1.0 / 60.0;
// Long enough that no tween finishes while a benchmark runs.
constexpr double kForever = 1e9;

// Objects under a canvas, as the game's are: world moves go through the parent's transform.
std::vector<SceneObject*> makeObjects(World& world, int count) {
    auto& canvas = world.createObject("Canvas");
    canvas.setLocalScale(Vec3(engine::kWorldUnitsPerLayoutUnit));
    std::vector<SceneObject*> objects;
    for (int i = 0; i < count; ++i) {
        auto& object = world.createObject("Object", &canvas);
        object.setLocalPosition(Vec3(static_cast<float>(i % 100), static_cast<float>(i / 100), 0));
        object.addComponent<engine::Image>();
        objects.push_back(&object);
    }
    return objects;
}

void runFrames(benchmark::State& state, World& world) {
    for (auto _ : state) world.tweens().advance(kFrame);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(world.tweens().runningCount()));
}

void BM_ValueWithUpdate(benchmark::State& state) {
    World world;
    float sink = 0.0f;
    for (SceneObject* object : makeObjects(world, static_cast<int>(state.range(0)))) {
        world.tweens().value(*object, 1.0f, 0.0f, kForever).onUpdate([&sink](float v) { sink += v; });
    }
    runFrames(state, world);
    benchmark::DoNotOptimize(sink);
}

void BM_MoveWorld(benchmark::State& state) {
    World world;
    for (SceneObject* object : makeObjects(world, static_cast<int>(state.range(0)))) {
        world.tweens().move(*object, Vec3(1, 2, 0), kForever);
    }
    runFrames(state, world);
}

void BM_ScaleAxis(benchmark::State& state) {
    World world;
    for (SceneObject* object : makeObjects(world, static_cast<int>(state.range(0)))) {
        world.tweens().scaleAxis(*object, engine::Axis::Y, 0.85f, kForever);
    }
    runFrames(state, world);
}

void BM_ImageColor(benchmark::State& state) {
    World world;
    for (SceneObject* object : makeObjects(world, static_cast<int>(state.range(0)))) {
        world.tweens().imageColor(*object, {1, 1, 1, 0}, kForever);
    }
    runFrames(state, world);
}

void BM_Path(benchmark::State& state) {
    World world;
    const std::vector<Vec3> points = {Vec3(-2, -3, 0),  Vec3(0, -2, 0),    Vec3(1.5f, -0.5f, 0),
                                      Vec3(0.5f, 1, 0), Vec3(-1, 2.5f, 0), Vec3(1, 4, 0)};
    for (SceneObject* object : makeObjects(world, static_cast<int>(state.range(0)))) {
        // Slow enough to stay on the path for the whole run.
        world.tweens().path(*object, points, 1e-6).onUpdate([] {});
    }
    runFrames(state, world);
}

// The sheep bob: short one-axis scale tweens, each started by the other's
// completion, so tweens end and are made every few frames.
void BM_ScaleLoop(benchmark::State& state) {
    World world;
    std::function<void(SceneObject&, bool)> bob = [&](SceneObject& part, bool down) {
        world.tweens().scaleAxis(part, engine::Axis::Y, down ? 0.85f : 1.0f, 0.1).onComplete([&bob, &part, down] {
            bob(part, !down);
        });
    };
    for (SceneObject* object : makeObjects(world, static_cast<int>(state.range(0)))) bob(*object, true);
    runFrames(state, world);
}

}  // namespace

BENCHMARK(BM_ValueWithUpdate)->Arg(1000)->Arg(10000);
BENCHMARK(BM_MoveWorld)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ScaleAxis)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ImageColor)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Path)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ScaleLoop)->Arg(1000)->Arg(10000);
