// Plays whole matches headless, a simple bot on every human side, for a soak:
// `kelvora --headless --matches N [--mode computer|local] [--seed S]`.
//
// The bot presses as a player would, through the script language (so every
// press takes the path of a scripted one): it starts each match from the home
// screen or with the win screen's replay button, taps lanes at a player's
// pace, and mixes in pauses, the back key (then "no" on the exit prompt) and
// idle stretches. All its choices come from a generator seeded with S, as do
// the match's own draws, so the same seed gives the same lines.
//
// Output: one JSON line per match ({"match", "seed", "mode", "winner",
// "seconds" of game time, "taps" per side, "errors"}) and a summary line.
// Log lines that report a failure (a hook's exception, a click that found no
// handler, a settings warning) go to the error stream as they come.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>

#include "app/RunnerOptions.h"

class MatchBot {
public:
    // A match that has not reached the win screen after this much of the
    // runner's real time (paused stretches count too) is reported as stuck.
    static constexpr double kMaxMatchSeconds = 30.0 * 60.0;

    // `mode` is "computer" or "local". Without a data folder in the options,
    // the matches keep their settings in a fresh temporary folder, so a soak
    // never touches the player's own counters.
    MatchBot(RunnerOptions options, int matches, std::string mode)
        : options_(std::move(options)), matches_(matches), mode_(std::move(mode)) {}

    // kRunOk when every match reached the win screen with no failure logged,
    // kRunFailed otherwise (or when the game cannot start).
    int run(std::ostream& out, std::ostream& err);

private:
    RunnerOptions options_;
    int matches_;
    std::string mode_;
};
