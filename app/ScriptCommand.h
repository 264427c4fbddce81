// One line of a headless script, parsed.
#pragma once

#include <cstdint>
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
    // Step, Press, Release, Key and Screen are what a recording is written
    // in (app/InputRecorder.h): one frame of a given real duration, and the
    // input and screen size that frame saw.
    enum class Kind {
        Run,
        RunOver,  // until the match is over (at most a day)
        Online,   // a recorded online match starts again: seed, side
        TapAt,    // and one of its taps: frame, side, lane
        Sleep,
        Frames,
        Click,
        Lane,
        Tap,
        Back,
        Background,
        State,
        Quit,
        Step,
        Press,
        Release,
        Key,
        Screen
    };
    // What `key` latches for the next frame: the back key, or the news that
    // the game went to the background (a minimised window, a hidden page).
    enum class Key { back, background };
    Kind kind = Kind::State;
    int line = 0;
    double seconds = 0.0;     // run, sleep, step
    std::int64_t frames = 0;  // frames
    std::string handler;      // click
    int index = 0;            // click (which button), lane (which lane)
    int side = 1;             // lane: 1, 2 or kOwnSide; online, tap-at
    std::uint64_t seed = 0;   // online
    static constexpr int kOwnSide = 0;
    engine::Vec2 point{0.0f};  // tap, press, release, in layout units
    int pointer = 0;           // press, release
    Key key = Key::back;       // key
    int width = 0;             // screen, in pixels
    int height = 0;            // screen, in pixels

    // The most one line may advance: a day. More is surely a slip, and would
    // keep the runner busy for ever.
    static constexpr double kMaxSeconds = 24.0 * 60.0 * 60.0;

    // The frame rate a script is read at unless the runner says otherwise.
    static constexpr int kDefaultFps = 60;

    // nullopt for a blank line or a comment (a line starting with '#'). `fps`
    // is the runner's frame rate, which bounds `frames` to kMaxSeconds.
    // Numbers are decimal (a minus sign, a point and an exponent at most); a
    // NUL anywhere in the line, a comment's too, is an error.
    static std::optional<ScriptCommand> parse(std::string_view text, int line, int fps = kDefaultFps);
};
