#include "app/DesktopRunner.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "app/GameSession.h"
#include "app/InputRecorder.h"
#include "app/OutOfStepReport.h"
#include "app/PrintingLog.h"
#include "app/ScriptPlayer.h"
#include "engine/beast/BeastNetwork.h"
#include "engine/core/Check.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/render/DrawList.h"
#include "engine/render/HouseAdvertising.h"
#include "engine/render/Overlay.h"
#include "engine/render/ToastOverlay.h"
#include "engine/sdl/RasterCache.h"
#include "engine/sdl/SdlAppServices.h"
#include "engine/sdl/SdlAudioOutput.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/Letterbox.h"
#include "engine/world/World.h"
#include "game/services/GameConfig.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTargetFps = 60.0;

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// CPU time of the frames: the loop's own thread, from polling the events to
// presenting, without the pacing sleep.
class FrameCost {
public:
    void begin() { start_ = threadCpuMilliseconds(); }
    void end() {
        const double cost = threadCpuMilliseconds() - start_;
        ++frames_;
        total_ += cost;
        max_ = std::max(max_, cost);
    }
    std::string summary() const {
        return "timings: " + std::to_string(frames_) + " frames, CPU per frame " +
               fixed(frames_ > 0 ? total_ / static_cast<double>(frames_) : 0.0) + " ms mean, " + fixed(max_) +
               " ms max";
    }

private:
    double start_ = 0.0;
    long frames_ = 0;
    double total_ = 0.0;
    double max_ = 0.0;
};

// The window, or null after saying why there is none and how to play without.
std::unique_ptr<engine::SdlWindow> openWindow(const engine::WindowOptions& options, engine::Log& log,
                                              std::ostream& err) {
    try {
        return std::make_unique<engine::SdlWindow>(options, log);
    } catch (const engine::EngineError& e) {
        err << "kelvora: " << e.what() << "\n"
            << "kelvora: with no display, play with --headless --script FILE, or set SDL_VIDEODRIVER=offscreen "
               "to draw without showing a window (--screenshot still writes the picture)\n";
        return nullptr;
    }
}

// The renderer, or null after saying why (a missing font, for one).
std::unique_ptr<engine::SdlRenderer> openRenderer(const engine::SdlWindow& window,
                                                  const std::filesystem::path& assetDir, engine::Log& log,
                                                  std::ostream& err) {
    // The game's own folder under the user's cache folder; none when there is no such folder.
    std::filesystem::path rasters = engine::RasterCache::userCacheFolder();
    if (!rasters.empty()) rasters = rasters / "kelvora" / "rasters";
    try {
        return std::make_unique<engine::SdlRenderer>(window.renderer(), assetDir, log, rasters);
    } catch (const std::exception& e) {
        err << "kelvora: " << e.what() << '\n';
        return nullptr;
    }
}

// When each part of the start-up was done, for the timings line.
struct StartupTimes {
    Clock::time_point started{};
    Clock::time_point windowOpen{};
    Clock::time_point mediaOpen{};
    Clock::time_point sceneLoaded{};
};

void printFirstFrameTimings(std::ostream& out, const StartupTimes& times, const engine::SdlWindow& window) {
    const auto now = Clock::now();
    out << "timings: first frame on screen " << fixed(millisecondsBetween(times.started, now))
        << " ms after start (window " << fixed(millisecondsBetween(times.started, times.windowOpen))
        << " ms, pictures, text and sound " << fixed(millisecondsBetween(times.windowOpen, times.mediaOpen))
        << " ms, game " << fixed(millisecondsBetween(times.mediaOpen, times.sceneLoaded)) << " ms, first frame "
        << fixed(millisecondsBetween(times.sceneLoaded, now)) << " ms; " << window.rendererName() << " renderer"
        << (window.vsync() ? " with vsync" : "") << " on " << engine::SdlWindow::videoDriver() << ")\n"
        << std::flush;
}

// Holds the real-time loop to kTargetFps. Vsync alone is not trusted to hold
// the pace: some drivers report it and return at once (the software renderer
// on X), and a hidden window is never waited for. Where vsync works the
// deadline has already passed when present returns, so this sleeps for
// nothing.
class FramePacer {
public:
    // The real time the first frame stands for.
    static double firstFrameSeconds() { return 1.0 / kTargetFps; }

    // Sleeps until the next frame is due; returns the real time since the
    // last call (or since the pacer was made).
    double waitForNextFrame() {
        deadline_ = std::max(deadline_ + kPeriod, Clock::now());
        std::this_thread::sleep_until(deadline_);
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return elapsed;
    }

private:
    static constexpr auto kPeriod =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kTargetFps));
    Clock::time_point last_ = Clock::now();
    Clock::time_point deadline_ = last_;
};

}  // namespace

int DesktopRunner::run(std::istream* script, std::ostream& out, std::ostream& err) {
    PrintingLog log(out);
    const auto assetDir = options_.assetDir.empty() ? options_.game.scene.parent_path() : options_.assetDir;

    StartupTimes times{.started = options_.started};
    const auto window = openWindow(options_.window, log, err);
    if (!window) return kRunNoDisplay;
    times.windowOpen = Clock::now();

    const auto renderer = openRenderer(*window, assetDir, log, err);
    if (!renderer) return kRunFailed;
    engine::SdlAudioOutput audio(assetDir / "sounds", log);
    times.mediaOpen = Clock::now();
    engine::OverlayStack overlays;
    engine::SdlAppServices app(
        window->window(),
        [&overlays](std::string_view text, double seconds) { engine::showToast(overlays, std::string(text), seconds); },
        log);
    engine::SdlInput playerInput(window->window());
    engine::ScriptedInput scriptedInput;
    engine::OverlayFilteredInput input(script != nullptr ? static_cast<engine::Input&>(scriptedInput) : playerInput,
                                       overlays);
    std::unique_ptr<InputRecorder> recorder;
    if (!options_.game.record.empty() &&
        !(recorder = InputRecorder::open(options_.game.record, input, options_.game.seed, err))) {
        return kRunFailed;
    }
    // The desktop's own platform services: the game's Java plugin in an
    // embedded JVM (or, without Java, the bridge that fails with a clear
    // error), started once the first frame is on screen (its calls until
    // then are queued), and house ads drawn as overlays. Both outlive the
    // session.
    const auto java = engine::makeDesktopJavaBridge(app, log);
    engine::BeastNetwork network;
    const SessionServices services{.log = &log,
                                   .input = recorder ? static_cast<engine::Input*>(recorder.get()) : &input,
                                   .audio = &audio,
                                   .app = &app,
                                   .java = java.get(),
                                   .network = &network,
                                   .makeAds = [&](engine::SettingsStore& settings,
                                                  const GameConfig& config) -> std::unique_ptr<engine::Advertising> {
                                       return std::make_unique<engine::HouseAdvertising>(
                                           overlays, app, settings, assetDir / "pictures", config.playLink);
                                   }};
    const auto session = GameSession::open(options_.game, services, err);
    if (!session) return kRunFailed;
    engine::World& world = session->world();
    OutOfStepReport report(world, session->dataFolder(), err);
    times.sceneLoaded = Clock::now();

    engine::DrawList list;
    auto draw = [&] {
        list.clear();
        engine::appendWorld(world, list);
        overlays.appendDrawItems(list);
        renderer->draw(list);
    };
    // One frame of `seconds` real time, drawn but not presented; false when
    // the run is to end.
    auto frame = [&](double seconds) {
        playerInput.pollEvents();
        // Closing the window ends the program at once: every setting is on
        // disk already.
        if (playerInput.closeRequested()) return false;
        // While a script plays, its taps stand in for the player's.
        if (script != nullptr) playerInput.beginFrame();
        // The game lays itself out for the window's canvas area and what it
        // shows beyond, as on the web page; a minimised window keeps the last
        // screen.
        const engine::PixelSize size = window->pixelSize();
        if (size.width > 0 && size.height > 0) {
            engine::Letterbox(size.width, size.height).describe(world.screen());
        }
        world.tick(seconds);
        report.check();
        if (recorder) recorder->endFrame(seconds, world.screen());
        if (app.quitRequested()) return false;
        overlays.advance(seconds);
        // A minimised window keeps its frames at the pacer's rate (the game
        // paused, the house ad loading) but draws none of them.
        if (!window->minimised()) draw();
        return true;
    };
    auto screenshot = [&] {
        draw();
        if (renderer->savePng(options_.screenshot)) return kRunOk;
        err << "kelvora: cannot write the screenshot " << options_.screenshot.string() << ": "
            << engine::SdlWindow::lastError() << '\n';
        return kRunFailed;
    };
    FrameCost cost;
    bool firstPresented = false;
    auto present = [&] {
        if (window->minimised()) return;
        window->present();
        java->begin();
        cost.end();
        if (firstPresented || !options_.timings) return;
        firstPresented = true;
        printFirstFrameTimings(out, times, *window);
    };
    auto finish = [&](int status) {
        if (recorder) recorder->finish(world);
        if (options_.timings) out << cost.summary() << '\n' << std::flush;
        return status;
    };

    if (script != nullptr) {
        ScriptPlayer player(world, scriptedInput, options_.game.fps, [&](double seconds) {
            cost.begin();
            if (!frame(seconds)) return false;
            present();
            return true;
        });
        const int status = player.play(*script, out, err);
        if (status != kRunOk || options_.screenshot.empty()) return finish(status);
        return finish(screenshot());
    }

    FramePacer pacer;
    for (double elapsed = FramePacer::firstFrameSeconds();; elapsed = pacer.waitForNextFrame()) {
        cost.begin();
        if (!frame(elapsed)) break;
        present();
        if (!options_.screenshot.empty()) return finish(screenshot());
    }
    return finish(kRunOk);
}
