// Plays whole matches headless, the soak's bot (BotPlayer) on every human
// side: `kelvora --headless --matches N [--mode computer|local] [--seed S]`.
// The bot's choices and the match's own draws come from S, so the same seed
// gives the same lines.
//
// Output: one JSON line per match that started and ended ({"match", "seed",
// "mode", "winner", "seconds" of game time, "taps" per side, "errors"}) and a
// summary line ({"summary", "matches" played, "requested", "seed", "mode",
// "wins", "stuck", "errors", "taps", "seconds"}). Log lines that report a
// failure (a hook's exception, a click that found no handler), start-up's
// included, and settings warnings go to the error stream as they come; the
// failures count as errors in the summary, and so does the bot's stop (a
// press that found no button, a match that did not start, did not end or
// froze, a dialog that stayed open). A match that froze is "stuck", never a
// match with a winner.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>

#include "app/RunnerOptions.h"

class MatchBot {
public:
    // `mode` is "computer" or "local". Without a data folder in the options,
    // the matches keep their settings in a fresh temporary folder, so a soak
    // never touches the player's own counters.
    MatchBot(RunnerOptions options, int matches, std::string mode)
        : options_(std::move(options)), matches_(matches), mode_(std::move(mode)) {}

    // kRunOk when every match was played to the win screen with no failure
    // logged, kRunFailed otherwise (or when the game cannot start).
    int run(std::ostream& out, std::ostream& err);

private:
    RunnerOptions options_;
    int matches_;
    std::string mode_;
};
