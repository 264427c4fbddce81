// The renderer's CPU cost on a busy match of the real game scene: 720 × 1280
// offscreen window, software renderer. About 30 sheep walk the lanes of both
// sides (the computer's own and more put there), groups push, the bob and
// the tutorial hand's tweens run.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/sdl/SdlRenderer.h"
#include "sdl/support/GameSceneDriver.h"
#include "sdl/support/OffscreenWindow.h"

namespace {

constexpr int kSheep = 30;

struct BusyMatch {
    sdl_test::OffscreenWindow window{720, 1280};
    engine::CapturingLog log;
    sdl_test::GameSceneDriver game;
    engine::SdlRenderer renderer{window.renderer(), KELVORA_ASSET_DIR, log};
    int added = 0;

    BusyMatch() {
        game.step();
        // Side 1 never taps, so the tutorial hand keeps sweeping.
        game.click("ComputerBtnClick");
        game.stepSeconds(4.0);
        topUp();
        // Long enough for the first meetings to make groups.
        game.stepSeconds(1.5);
        topUp();
    }
    // Sheep of every kind spread along the lanes, until the field has kSheep.
    void topUp() {
        while (game.sheepOnField() < kSheep) {
            const int side = 1 + added % 2;
            const int lane = (added / 2) % 5;
            const int kind = (added / 10) % 4;
            const float along = 120.0f + 90.0f * static_cast<float>((added / 2) % 4);
            if (!game.addWalkingSheep(side, lane, kind, along)) return;
            ++added;
            game.step();
        }
    }
    engine::DrawList list() const {
        engine::DrawList items;
        engine::appendWorld(game.world, items);
        return items;
    }
};

void report(benchmark::State& state, BusyMatch& match, const engine::DrawList& list) {
    state.counters["sheep"] = static_cast<double>(match.game.sheepOnField());
    state.counters["groups"] = static_cast<double>(match.game.groupsOnField());
    state.counters["items"] = static_cast<double>(list.size());
    state.counters["triangles"] = static_cast<double>(match.renderer.lastTriangles());
    state.counters["rectangles"] = static_cast<double>(match.renderer.lastRectangles());
}

// Building the draw list of the frame from the world.
void BM_BusyMatchDrawList(benchmark::State& state) {
    BusyMatch match;
    engine::DrawList list;
    for (auto _ : state) {
        list.clear();
        engine::appendWorld(match.game.world, list);
        benchmark::DoNotOptimize(list.data());
    }
    match.renderer.draw(list);
    report(state, match, list);
}
BENCHMARK(BM_BusyMatchDrawList)->Unit(benchmark::kMicrosecond);

// Drawing into the window, pictures and labels already cached: the lists
// of two frames in turn, so that what moves is drawn every time and only
// what stays still can come from the backdrop.
void BM_BusyMatchDraw(benchmark::State& state) {
    BusyMatch match;
    const engine::DrawList first = match.list();
    match.game.step();
    const engine::DrawList second = match.list();
    match.renderer.draw(first);
    match.renderer.draw(second);
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        match.renderer.draw(odd ? first : second);
        SDL_RenderPresent(match.window.renderer());
    }
    report(state, match, first);
    state.counters["backdrop"] = static_cast<double>(match.renderer.lastBackdropItems());
}
BENCHMARK(BM_BusyMatchDraw)->Unit(benchmark::kMicrosecond);

// A whole frame as the app's loop runs it: the game's step, the list, the
// drawing and presenting (the software renderer does much of its work in
// the present). The field is topped up to 30 sheep every second; the bob's
// sizes are rasterised as they come.
void BM_BusyMatchFrame(benchmark::State& state) {
    BusyMatch match;
    engine::DrawList list;
    std::int64_t frames = 0;
    const auto rasterisedBefore = match.renderer.pictures().rasterisations();
    for (auto _ : state) {
        if (++frames % 60 == 0) {
            state.PauseTiming();
            match.topUp();
            state.ResumeTiming();
        }
        match.game.step();
        list.clear();
        engine::appendWorld(match.game.world, list);
        match.renderer.draw(list);
        SDL_RenderPresent(match.window.renderer());
    }
    report(state, match, list);
    state.counters["backdrop"] = static_cast<double>(match.renderer.lastBackdropItems());
    state.counters["rasterised"] = static_cast<double>(match.renderer.pictures().rasterisations() - rasterisedBefore);
}
BENCHMARK(BM_BusyMatchFrame)->Unit(benchmark::kMicrosecond);

// Handing the drawn frame to the window: the offscreen driver's copy of
// the 720 × 1280 frame buffer.
void BM_Present(benchmark::State& state) {
    BusyMatch match;
    match.renderer.draw(match.list());
    for (auto _ : state) SDL_RenderPresent(match.window.renderer());
}
BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond);

// The first frame of a fresh renderer: every picture rasterised, every label
// rendered (the start-up share of the renderer).
void BM_BusyMatchFirstFrame(benchmark::State& state) {
    BusyMatch match;
    const engine::DrawList list = match.list();
    for (auto _ : state) {
        engine::SdlRenderer fresh(match.window.renderer(), KELVORA_ASSET_DIR, match.log);
        fresh.draw(list);
        state.counters["rasterised"] = static_cast<double>(fresh.pictures().rasterisations());
    }
}
BENCHMARK(BM_BusyMatchFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
