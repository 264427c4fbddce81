// The soak's bot over one game session: it reads what the screens show and
// presses as a player would, through the script language (so every press
// takes the path of a scripted one). It starts each match from the home
// screen or with the win screen's replay button, taps lanes at a player's
// pace, and mixes in pauses, the back key and idle stretches; whatever dialog
// stands over the field (an exit prompt, over a finished match too, a pause
// card) it answers first, as a player would ("no", resume). All its choices
// come from a generator seeded with the seed, so the same seed gives the same
// presses.
//
// Once something goes wrong (a press finds no button, a match does not start
// or does not end, a dialog stays open, the game asks to quit) the bot stops:
// it writes why, with the state snapshot, on the error stream, and plays no
// more.
//
// Call order: startUp() once, then play() for each match while not stopped().
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/RunnerOptions.h"
#include "app/ScriptPlayer.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Random.h"
#include "game/computer/ComputerSeat.h"
#include "game/match/ComputerLevel.h"

namespace engine {
class ScriptedInput;
class World;
}  // namespace engine

class BotPlayer {
public:
    static constexpr int kSides = 2;
    // A match that has not reached the win screen after this much of the
    // runner's real time (paused stretches count too) is stuck.
    static constexpr double kMaxMatchSeconds = 30.0 * 60.0;

    // A match that started (not over, the win screen gone, after the start
    // press) and ended.
    struct Match {
        double seconds = 0.0;  // of game time
        std::string winner;    // "Player1" or "Player2"
        std::array<int, kSides> taps{};
    };

    // The frame rate and seed default to the runner's.
    struct Options {
        int fps = RunnerOptions{}.fps;
        std::uint64_t seed = RunnerOptions{}.seed;
        bool local = false;  // plays both sides; else side 1 against the computer
        // Side 1 played by a computer's seat at this level, not by the bot.
        std::optional<ComputerLevel> player1Computer{};
        // The computer's level on side 2 of a match against it.
        ComputerLevel computerLevel = ComputerLevel::easy;
        double maxMatchSeconds = kMaxMatchSeconds;
    };

    // The world, its input and the error stream must outlive the bot.
    BotPlayer(engine::World& world, engine::ScriptedInput& input, const Options& options, std::ostream& err);
    BotPlayer(const BotPlayer&) = delete;
    BotPlayer& operator=(const BotPlayer&) = delete;

    // The first frame, which opens the home screen.
    void startUp();
    // Match number `match` from wherever the last one left the screens; none
    // when the bot stopped instead.
    std::optional<Match> play(int match);

    bool stopped() const { return !stopReason_.empty(); }
    // Whether it stopped because a match did not end in time.
    bool stuck() const { return stuck_; }

private:
    bool hasTheGame();
    void noteFrame();
    void stop(const std::string& reason);
    bool answerDialogs();
    bool startMatch();
    bool checkStarted();
    void decide(Match& match);
    void tapLane(Match& match);
    void seatPlayer1();
    void playSeatFrame();
    std::string winner() const;
    void think(float minSeconds, float maxSeconds);
    void press(const std::string& handler, const engine::ObjectRef& panel);
    void script(const std::string& line);

    engine::World& world_;
    ScriptPlayer player_;
    std::ostream& err_;
    Options options_;
    engine::Random dice_;
    int match_ = 0;  // 0 before the first
    std::string stopReason_;
    bool stuck_ = false;
    bool playing_ = false;
    std::optional<double> overAt_;
    // Side 1's computer during a match, and the taps it played.
    std::unique_ptr<ComputerSeat> seat_;
    int seatTaps_ = 0;
};
