// Plays whole matches headless, the soak's bot (BotPlayer) on every human
// side: `kelvora --headless --matches N [--mode computer|local] [--seed S]`.
// The bot's choices and the match's own draws come from S, so the same seed
// gives the same lines.
//
// `--versus A:B` puts a computer level or the bot on either side (A side 1,
// B side 2; each easy, normal, hard or bot): with a level as B the matches
// are against the computer at that level, with the bot as B they are local.
// A level as A plays side 1 from a computer's seat; Easy there plays its
// rule (a random free lane every 4.5 s) by side 1's queue.
//
// Output: one JSON line per match that started and ended ({"match", "seed",
// "mode", "winner", "seconds" of game time, "taps" per side, "errors"}) and a
// summary line. Log lines that report a failure (a hook's exception, a click
// that found no handler), start-up's included, and settings warnings go to
// the error stream as they come; the failures count as errors in the
// summary, and so does the bot's stop (a press that found no button, a match
// that did not start or did not end, a dialog that stayed open). With
// --versus each match line also names both sides' players ("player1",
// "player2").
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/RunnerOptions.h"
#include "game/match/ComputerLevel.h"

class MatchBot {
public:
    // Who plays each side: a computer level, or the bot (none).
    struct Versus {
        std::optional<ComputerLevel> player1;
        std::optional<ComputerLevel> player2;
    };
    // "A:B", A and B each a level's name or "bot"; none for anything else.
    static std::optional<Versus> parseVersus(std::string_view text);

    // `mode` is "computer" or "local". Without a data folder in the options,
    // the matches keep their settings in a fresh temporary folder, so a soak
    // never touches the player's own counters.
    MatchBot(RunnerOptions options, int matches, std::string mode)
        : options_(std::move(options)), matches_(matches), mode_(std::move(mode)) {}
    // The sides' players as given; the mode follows from side 2's.
    MatchBot(RunnerOptions options, int matches, const Versus& versus)
        : options_(std::move(options)),
          matches_(matches),
          mode_(versus.player2 ? "computer" : "local"),
          versus_(versus) {}

    // kRunOk when every match was played to the win screen with no failure
    // logged, kRunFailed otherwise (or when the game cannot start).
    int run(std::ostream& out, std::ostream& err);

private:
    RunnerOptions options_;
    int matches_;
    std::string mode_;
    std::optional<Versus> versus_;
};
