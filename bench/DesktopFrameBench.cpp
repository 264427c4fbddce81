// A busy frame of the game in its window at 720 x 1280 with SDL's software
// renderer (the slowest path a player meets): a local match where both sides
// keep every lane busy, so sheep walk, meet, group and push while the queues
// refill and the bars tween. Stepping, building the draw list, drawing and
// presenting are measured; the offscreen video driver stands in for a display.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "app/ScriptPlayer.h"
#include "app/StateSnapshot.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/services/AppServices.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Input.h"

namespace {

constexpr int kFps = 60;

// Both sides tap all five lanes.
std::string tapEveryLane() {
    std::string lines;
    for (int lane = 0; lane < 5; ++lane) {
        lines += "lane 1 " + std::to_string(lane) + "\nlane 2 " + std::to_string(lane) + "\n";
    }
    return lines;
}

void BM_DesktopBusyFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("KELVORA_RENDERER", "software", 1);
    engine::CapturingLog log;
    const auto dataDir = std::filesystem::temp_directory_path() / "kelvora-bench-desktop";
    std::filesystem::remove_all(dataDir);
    try {
        engine::SdlWindow window({.width = 720, .height = 1280}, log);
        engine::SdlRenderer renderer(window.renderer(), KELVORA_ASSET_DIR, log);
        engine::ScriptedInput input;
        engine::RecordingAudioOutput audio;
        engine::HeadlessAppServices app;
        RunnerOptions options;
        options.scene = std::filesystem::path(KELVORA_ASSET_DIR) / "scene.json";
        options.dataDir = dataDir;
        const auto session =
            GameSession::open(options, {.log = &log, .input = &input, .audio = &audio, .app = &app}, std::cerr);
        if (!session) {
            state.SkipWithError("the game scene did not load");
            return;
        }
        engine::World& world = session->world();
        engine::DrawList list;
        auto frame = [&] {
            world.step(1.0 / kFps);
            list.clear();
            engine::appendWorld(world, list);
            renderer.draw(list);
            window.present();
            return true;
        };
        ScriptPlayer player(world, input, kFps, frame);
        std::ostringstream out;
        // About 14 s of play: the field is as full as tapping gets it.
        std::string warmUp = "frames 1\nclick LocalBtnClick\n";
        for (int i = 0; i < 40; ++i) warmUp += tapEveryLane() + "run 0.3\n";
        std::istringstream warmScript(warmUp);
        player.play(warmScript, out, std::cerr);

        long frames = 0;
        double sheep = 0.0;
        double samples = 0.0;
        double items = 0.0;
        for (auto _ : state) {
            // Keep the lanes busy so the field stays full.
            if (++frames % 18 == 0) {
                std::istringstream taps(tapEveryLane());
                player.play(taps, out, std::cerr);
            }
            frame();
            items += static_cast<double>(list.size());
            if (frames % 60 == 0) {
                state.PauseTiming();
                sheep += static_cast<double>(snapshotState(world)["sheep"].size());
                samples += 1.0;
                state.ResumeTiming();
            }
        }
        state.counters["sheep"] = samples > 0.0 ? sheep / samples : 0.0;
        state.counters["drawItems"] = benchmark::Counter(items, benchmark::Counter::kAvgIterations);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_DesktopBusyFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->MeasureProcessCPUTime();

}  // namespace
