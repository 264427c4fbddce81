// One line of a headless script, parsed.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

// A line that is not a command; the message names the line.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScriptCommand {
    enum class Kind { Run, Sleep, Frames, Click, Lane, Tap, Back, State, Quit };
    Kind kind = Kind::State;
    int line = 0;
    double seconds = 0.0;      // run, sleep
    long frames = 0;           // frames
    std::string handler;       // click
    int index = 0;             // click (which button), lane (which lane)
    int side = 1;              // lane
    engine::Vec2 point{0.0f};  // tap, in layout units

    // The most one line may advance: a day. More is surely a slip, and would
    // keep the runner busy for ever.
    static constexpr double kMaxSeconds = 24.0 * 60.0 * 60.0;

    // The frame rate a script is read at unless the runner says otherwise.
    static constexpr int kDefaultFps = 60;

    // nullopt for a blank line or a comment (a line starting with '#'). `fps`
    // is the runner's frame rate, which bounds `frames` to kMaxSeconds.
    static std::optional<ScriptCommand> parse(std::string_view text, int line, int fps = kDefaultFps);
};
