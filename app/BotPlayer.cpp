#include "app/BotPlayer.h"

#include <cmath>
#include <ostream>
#include <sstream>

#include "app/RunnerOptions.h"
#include "app/StateSnapshot.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AppServices.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/World.h"
#include "game/computer/StrategyFactory.h"
#include "game/match/GameController.h"
#include "game/ui/UIController.h"

namespace {

// Keeps the bot's draws apart from the match's own, which use the same seed.
constexpr std::uint64_t kBotSeedSalt = 0x9E3779B97F4A7C15ULL;
// And side 1's computer's, one seed a match.
constexpr std::uint64_t kSeatSeedSalt = 0xD1B54A32D192ED03ULL;

// A player's pace, in seconds: between two gameplay decisions, before a menu
// press, and how long a pause is held.
constexpr float kMinThink = 0.2f;
constexpr float kMaxThink = 1.2f;
constexpr float kMinMenuDelay = 0.3f;
constexpr float kMaxMenuDelay = 1.0f;
constexpr float kMinPauseHold = 0.5f;
constexpr float kMaxPauseHold = 2.0f;

// Out of 100 gameplay decisions: lane taps, then pauses, then back-key
// presses; the rest stay idle.
constexpr int kLaneTapShare = 88;
constexpr int kPauseShare = 3;
constexpr int kBackShare = 3;
// Out of 100 win screens: replay; the rest go home and start from there.
constexpr int kReplayShare = 75;

// A dialog that can stand over the field, and how a player answers it; top
// first, as they stack.
struct Dialog {
    const char* name;
    engine::ObjectRef UIController::*panel;
    const char* answer;
    float minHold;
    float maxHold;
};
const Dialog kDialogs[] = {
    // "No": back to what the prompt stands over, a finished match included.
    {"exit prompt", &UIController::exitPanal, "ExitNoBtnClick", kMinMenuDelay, kMaxMenuDelay},
    {"pause card", &UIController::pausePanal, "PauseAndPlayBtnClick", kMinPauseHold, kMaxPauseHold},
};
// A dialog still shown after this many answers has locked the game.
constexpr int kMaxAnswers = 3;

bool isInside(const engine::SceneObject* object, const engine::SceneObject* ancestor) {
    for (; object != nullptr; object = object->parent()) {
        if (object == ancestor) return true;
    }
    return false;
}

bool isShown(const engine::ObjectRef& panel) {
    return panel && panel->shown();
}

UIController& ui(engine::World& world) {
    return *world.service<UIController>();
}

const Dialog* topDialog(engine::World& world) {
    for (const Dialog& dialog : kDialogs) {
        if (isShown(ui(world).*dialog.panel)) return &dialog;
    }
    return nullptr;
}

}  // namespace

BotPlayer::BotPlayer(engine::World& world, engine::ScriptedInput& input, const Options& options, std::ostream& err)
    : world_(world),
      // The player owns this step and the bot owns the player.
      player_(world, input, options.fps,
              [this](double seconds) {
                  world_.step(seconds);
                  noteFrame();
                  playSeatFrame();
                  return !world_.app().quitRequested();
              }),
      err_(err),
      options_(options),
      dice_(options.seed ^ kBotSeedSalt) {}

void BotPlayer::startUp() {
    script("frames 1");
}

std::optional<BotPlayer::Match> BotPlayer::play(int match) {
    match_ = match;
    if (!hasTheGame() || !answerDialogs() || !startMatch()) return std::nullopt;
    Match result;
    const double start = world_.gameTime();
    // Real time bounds a match that stays paused, too.
    const double startReal = world_.realTime();
    seatPlayer1();
    playing_ = true;
    overAt_.reset();
    movedTo_ = start;
    movedAtReal_ = startReal;
    bool still = false;
    while (!stopped() && !overAt_ && !still && world_.realTime() - startReal < options_.maxMatchSeconds) {
        // The match goes on under an exit prompt, and may end there.
        if (answerDialogs() && !overAt_) decide(result);
        still = timeStoodStill();
    }
    playing_ = false;
    seat_.reset();
    result.taps[0] += seatTaps_;
    // A match that ended with no game time played froze, and its "winner"
    // is only what the counters showed.
    if (overAt_ && *overAt_ > start) {
        result.seconds = *overAt_ - start;
        result.winner = winner();
        return result;
    }
    stuck_ = !stopped();
    if (overAt_) stop("it ended with no game time played: the game froze");
    if (still) stop("its game time stood still for " + std::to_string(std::lround(kMaxStillSeconds)) + " s");
    stop("it did not end within " + std::to_string(std::lround(options_.maxMatchSeconds)) + " s");
    return std::nullopt;
}

// Whether the game time has not moved on for kMaxStillSeconds of the bot's
// play, which no pause of its own lasts.
bool BotPlayer::timeStoodStill() {
    const double now = world_.gameTime();
    if (now > movedTo_) {
        movedTo_ = now;
        movedAtReal_ = world_.realTime();
    }
    return world_.realTime() - movedAtReal_ >= kMaxStillSeconds;
}

// A scene of some other game, or a broken one, is a stop rather than a crash.
bool BotPlayer::hasTheGame() {
    if (world_.service<UIController>() == nullptr) stop("the scene has no screens controller (UIController)");
    if (world_.service<GameController>() == nullptr) stop("the scene has no match controller (GameController)");
    return !stopped();
}

void BotPlayer::noteFrame() {
    const GameController* game = world_.service<GameController>();
    if (!overAt_ && playing_ && game != nullptr && game->IsGameover) overAt_ = world_.gameTime();
}

// Keeps the first reason: what came after it followed from it.
void BotPlayer::stop(const std::string& reason) {
    if (stopped()) return;
    stopReason_ = reason;
    err_ << "kelvora: the bot stopped ";
    if (match_ > 0) err_ << "at match " << match_ << ": ";
    err_ << reason << '\n';
    // What the screens showed, for whoever reads why.
    err_ << "state " << snapshotState(world_).dump() << '\n';
}

// Answers whatever dialog stands over the field until none does; false when
// the bot stopped.
bool BotPlayer::answerDialogs() {
    for (int answers = 0; !stopped(); ++answers) {
        const Dialog* shown = topDialog(world_);
        if (shown == nullptr) return true;
        if (answers == kMaxAnswers) {
            stop(std::string("the ") + shown->name + " stayed open after " + std::to_string(kMaxAnswers) + " answers");
            break;
        }
        think(shown->minHold, shown->maxHold);
        // The match may have ended while the bot made up its mind, and the
        // win screen taken the prompt away: look again, as a player would.
        if (topDialog(world_) != shown) continue;
        press(shown->answer, ui(world_).*shown->panel);
    }
    return false;
}

// From the home screen press the mode's button; from the win screen replay,
// or go home first. False, once stopped, when no match started.
bool BotPlayer::startMatch() {
    // The level the home screen would have chosen, for the match and, above
    // Easy, as stored (a soak at Easy leaves the settings as they were).
    if (options_.computerLevel != ComputerLevel::easy) {
        world_.settings().setInt(kComputerLevelKey, static_cast<std::int32_t>(options_.computerLevel));
    }
    world_.service<GameController>()->computerLevel = options_.computerLevel;
    if (isShown(ui(world_).winPanal)) {
        const bool replay = dice_.Range(0, 100) < kReplayShare;
        think(kMinMenuDelay, kMaxMenuDelay);
        press(replay ? "RePlayBtnClick" : "HomeBtnClick", ui(world_).winPanal);
        if (replay) return checkStarted();
    }
    think(kMinMenuDelay, kMaxMenuDelay);
    press(options_.local ? "LocalBtnClick" : "ComputerBtnClick", ui(world_).homePanal);
    return checkStarted();
}

// A fresh computer on side 1 for the match that starts now, when it has one.
void BotPlayer::seatPlayer1() {
    seatTaps_ = 0;
    if (!options_.player1Computer) return;
    const std::uint64_t seed = (options_.seed ^ kSeatSeedSalt) + static_cast<std::uint64_t>(match_);
    seat_ =
        std::make_unique<ComputerSeat>(MatchState::kPlayer1Side, makeComputerStrategy(*options_.player1Computer, seed));
}

void BotPlayer::playSeatFrame() {
    GameController* game = world_.service<GameController>();
    if (seat_ != nullptr && playing_ && !overAt_ && game != nullptr && seat_->playFrame(*game, world_)) ++seatTaps_;
}

// A match under way: not over, and the win screen gone.
bool BotPlayer::checkStarted() {
    const GameController* game = world_.service<GameController>();
    if (!stopped() && (game == nullptr || game->IsGameover || isShown(ui(world_).winPanal))) {
        stop("it did not start: after the start press the last match's end was still on screen");
    }
    return !stopped();
}

void BotPlayer::decide(Match& match) {
    // Computers on both sides: the bot only watches.
    if (options_.player1Computer && !options_.local) {
        think(kMinThink, kMaxThink);
        return;
    }
    const int roll = dice_.Range(0, 100);
    if (roll < kLaneTapShare) {
        tapLane(match);
    } else if (roll < kLaneTapShare + kPauseShare) {
        press("PauseAndPlayBtnClick", ui(world_).gamePlayPanal);
    } else if (roll < kLaneTapShare + kPauseShare + kBackShare) {
        script("back");
    }
    think(kMinThink, kMaxThink);
}

void BotPlayer::tapLane(Match& match) {
    const GameController* game = world_.service<GameController>();
    if (game == nullptr) return;
    // The sides the bot plays: side 1 unless a computer has it, side 2 in a local match.
    const int side = options_.player1Computer ? 2 : options_.local ? dice_.Range(1, kSides + 1) : 1;
    const auto& lanes = side == 1 ? game->p1_sheepLines : game->p2_sheepLines;
    if (lanes.empty()) return;
    const int lane = dice_.Range(0, static_cast<int>(lanes.size()));
    script("lane " + std::to_string(side) + " " + std::to_string(lane));
    ++match.taps[static_cast<std::size_t>(side - 1)];
}

// The loser's counter reads "0".
std::string BotPlayer::winner() const {
    const GameController* game = world_.service<GameController>();
    const engine::SceneObject* counter = game != nullptr ? game->Player1ScoreValueText.get() : nullptr;
    const auto* text = counter != nullptr ? counter->getComponent<engine::Text>() : nullptr;
    return text != nullptr && text->text == "0" ? "Player2" : "Player1";
}

void BotPlayer::think(float minSeconds, float maxSeconds) {
    const float seconds = dice_.Range(minSeconds, maxSeconds);
    script("frames " + std::to_string(std::lround(seconds * static_cast<float>(options_.fps))));
}

// The shown button with this handler inside the panel, pressed by the
// script's index for it.
void BotPlayer::press(const std::string& handler, const engine::ObjectRef& panel) {
    const auto buttons = world_.ui().shownButtonsWithHandler(handler);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (isInside(&buttons[i]->object(), panel.get())) {
            script("click " + handler + " " + std::to_string(i));
            return;
        }
    }
    stop("found no shown \"" + handler + "\" button to press");
}

void BotPlayer::script(const std::string& line) {
    if (stopped()) return;
    std::istringstream in(line);
    std::ostringstream ignored;
    if (player_.play(in, ignored, err_) != kRunOk) stop("its script line \"" + line + "\" failed");
    if (world_.app().quitRequested()) stop("the game asked to quit");
}
