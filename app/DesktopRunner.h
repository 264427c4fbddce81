// Plays the game in a window: the player's mouse and fingers, or a script
// in fixed steps, drawn every frame, with sound.
#pragma once

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <utility>

#include "app/RunnerOptions.h"
#include "engine/sdl/SdlWindow.h"

struct DesktopOptions {
    RunnerOptions game;
    engine::WindowOptions window;
    // Holds pictures/ and sounds/; the scene's folder when empty.
    std::filesystem::path assetDir;
    // Written as a PNG after the script ends, or after the first frame
    // without a script; then the run ends.
    std::filesystem::path screenshot;
    // Prints the start-up times and the CPU cost of the frames.
    bool timings = false;
    // When the program started, for the start-up time.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

class DesktopRunner {
public:
    explicit DesktopRunner(DesktopOptions options) : options_(std::move(options)) {}

    // With a script, plays it in steps of 1/fps s (the player's own taps are
    // ignored) and ends with it; without, plays the player's input in real
    // time until the window closes or the game quits. Log and state lines go
    // to `out`, errors to `err`. Returns a run status (RunnerOptions.h).
    int run(std::istream* script, std::ostream& out, std::ostream& err);

private:
    DesktopOptions options_;
};
