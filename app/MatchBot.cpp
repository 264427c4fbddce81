#include "app/MatchBot.h"

#include <stdlib.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/ScriptPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AppServices.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/match/GameController.h"
#include "game/ui/UIController.h"

// Keys in the order a reader looks for them.
using json = nlohmann::ordered_json;

namespace {

constexpr int kSides = 2;
// Keeps the bot's draws apart from the match's own, which use the same seed.
constexpr std::uint64_t kBotSeedSalt = 0x9E3779B97F4A7C15ULL;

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

// Log lines that report a failure; every one counts against the match.
bool isFailure(std::string_view line) {
    return line.rfind("error in ", 0) == 0 || line.rfind("click on ", 0) == 0;
}

// Passes on failures and settings warnings and drops the game's chatter.
class BotLog final : public engine::Log {
public:
    explicit BotLog(std::ostream& err) : err_(err) {}
    void write(std::string_view line) override {
        const bool failure = isFailure(line);
        if (failure) ++failures_;
        if (failure || line.rfind("settings: ", 0) == 0) err_ << "log " << line << '\n' << std::flush;
    }
    int failures() const { return failures_; }

private:
    std::ostream& err_;
    int failures_ = 0;
};

// A fresh folder for the bot's settings, removed with its content at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-bot-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

bool isInside(const engine::SceneObject* object, const engine::SceneObject* ancestor) {
    for (; object != nullptr; object = object->parent()) {
        if (object == ancestor) return true;
    }
    return false;
}

bool isShown(const engine::ObjectRef& panel) {
    return panel && panel->shown();
}

struct MatchResult {
    std::optional<double> seconds;  // none: stuck
    std::string winner;
    std::array<int, kSides> taps{};
    int errors = 0;
};

// One bot over one game session: it reads what the screens show and presses
// through the script player.
class Bot {
public:
    // The world and input must outlive the bot.
    Bot(engine::World& world, engine::ScriptedInput& input, const RunnerOptions& options, std::ostream& err, bool local)
        : world_(world),
          // The player owns this step and the bot owns the player.
          player_(world, input, options.fps,
                  [this](double seconds) {
                      world_.step(seconds);
                      noteFrame();
                      return !world_.app().quitRequested();
                  }),
          err_(err),
          fps_(options.fps),
          dice_(options.seed ^ kBotSeedSalt),
          local_(local) {}

    // Whether the player was asked to quit or a press failed; the run ends.
    bool failed() const { return failed_; }

    // The first frame opens the home screen.
    void startUp() { script("frames 1"); }

    MatchResult play(int failuresBefore, const BotLog& log) {
        MatchResult result;
        startMatch();
        const double start = world_.gameTime();
        // Real time bounds a match that stays paused, too.
        const double startReal = world_.realTime();
        playing_ = true;
        overAt_.reset();
        while (!failed_ && !overAt_ && world_.realTime() - startReal < MatchBot::kMaxMatchSeconds) {
            if (!stillPaused()) decide(result);
        }
        playing_ = false;
        if (overAt_) {
            result.seconds = *overAt_ - start;
            result.winner = winner();
        }
        result.errors = log.failures() - failuresBefore;
        return result;
    }

private:
    void noteFrame() {
        const GameController* game = world_.service<GameController>();
        if (!overAt_ && playing_ && game != nullptr && game->IsGameover) overAt_ = world_.gameTime();
    }

    UIController& ui() const { return *world_.service<UIController>(); }

    // From the home screen press the mode's button; from the win screen
    // replay, or go home first.
    void startMatch() {
        if (isShown(ui().winPanal)) {
            const bool replay = dice_.Range(0, 100) < kReplayShare;
            think(kMinMenuDelay, kMaxMenuDelay);
            press(replay ? "RePlayBtnClick" : "HomeBtnClick", ui().winPanal);
            if (replay) return;
        }
        think(kMinMenuDelay, kMaxMenuDelay);
        press(local_ ? "LocalBtnClick" : "ComputerBtnClick", ui().homePanal);
    }

    // A paused match or an open exit prompt waits for its answer.
    bool stillPaused() {
        if (isShown(ui().exitPanal)) {
            think(kMinMenuDelay, kMaxMenuDelay);
            press("ExitNoBtnClick", ui().exitPanal);
            return true;
        }
        if (isShown(ui().pausePanal)) {
            think(kMinPauseHold, kMaxPauseHold);
            press("PauseAndPlayBtnClick", ui().pausePanal);
            return true;
        }
        return false;
    }

    void decide(MatchResult& result) {
        const int roll = dice_.Range(0, 100);
        if (roll < kLaneTapShare) {
            tapLane(result);
        } else if (roll < kLaneTapShare + kPauseShare) {
            press("PauseAndPlayBtnClick", ui().gamePlayPanal);
        } else if (roll < kLaneTapShare + kPauseShare + kBackShare) {
            script("back");
        }
        think(kMinThink, kMaxThink);
    }

    void tapLane(MatchResult& result) {
        const GameController* game = world_.service<GameController>();
        if (game == nullptr) return;
        const int side = local_ ? dice_.Range(1, kSides + 1) : 1;
        const auto& lanes = side == 1 ? game->p1_sheepLines : game->p2_sheepLines;
        if (lanes.empty()) return;
        const int lane = dice_.Range(0, static_cast<int>(lanes.size()));
        script("lane " + std::to_string(side) + " " + std::to_string(lane));
        ++result.taps[static_cast<std::size_t>(side - 1)];
    }

    // The loser's counter reads "0".
    std::string winner() const {
        const GameController* game = world_.service<GameController>();
        const engine::SceneObject* counter = game != nullptr ? game->Player1ScoreValueText.get() : nullptr;
        const auto* text = counter != nullptr ? counter->getComponent<engine::Text>() : nullptr;
        return text != nullptr && text->text == "0" ? "Player2" : "Player1";
    }

    void think(float minSeconds, float maxSeconds) {
        const float seconds = dice_.Range(minSeconds, maxSeconds);
        script("frames " + std::to_string(std::lround(seconds * static_cast<float>(fps_))));
    }

    // The shown button with this handler inside the panel, pressed by the
    // script's index for it.
    void press(const std::string& handler, const engine::ObjectRef& panel) {
        const auto buttons = world_.ui().shownButtonsWithHandler(handler);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (isInside(&buttons[i]->object(), panel.get())) {
                script("click " + handler + " " + std::to_string(i));
                return;
            }
        }
        err_ << "kelvora: the bot found no shown \"" << handler << "\" button to press\n";
        failed_ = true;
    }

    void script(const std::string& line) {
        if (failed_) return;
        std::istringstream in(line);
        std::ostringstream ignored;
        if (player_.play(in, ignored, err_) != kRunOk || world_.app().quitRequested()) failed_ = true;
    }

    engine::World& world_;
    ScriptPlayer player_;
    std::ostream& err_;
    int fps_;
    engine::Random dice_;
    bool local_;
    bool failed_ = false;
    bool playing_ = false;
    std::optional<double> overAt_;
};

double rounded(double seconds) {
    constexpr double kPerSecond = 1000.0;
    return std::round(seconds * kPerSecond) / kPerSecond;
}

}  // namespace

int MatchBot::run(std::ostream& out, std::ostream& err) {
    BotLog log(err);
    engine::ScriptedInput input;
    engine::RecordingAudioOutput audio;
    engine::HeadlessAppServices app;
    const ScratchFolder scratch;
    RunnerOptions options = options_;
    if (options.dataDir.empty()) {
        // Never the player's own folder in its place.
        if (scratch.path().empty()) {
            err << "kelvora: cannot make a temporary data folder for the bot; give one with --data-dir\n";
            return kRunFailed;
        }
        options.dataDir = scratch.path();
    }
    const auto session = GameSession::open(options, {.log = &log, .input = &input, .audio = &audio, .app = &app}, err);
    if (!session) return kRunFailed;

    Bot theBot(session->world(), input, options, err, mode_ == "local");
    // The start-up's own complaints (headless has no Java plugin, for one)
    // are shown but are no finding of the matches.
    theBot.startUp();

    json wins = {{"Player1", 0}, {"Player2", 0}};
    int stuck = 0;
    int errors = 0;
    int taps = 0;
    double seconds = 0.0;
    for (int match = 1; match <= matches_ && !theBot.failed(); ++match) {
        const MatchResult result = theBot.play(log.failures(), log);
        json line = {{"match", match},
                     {"seed", options.seed},
                     {"mode", mode_},
                     {"winner", result.seconds ? json(result.winner) : json(nullptr)},
                     {"seconds", result.seconds ? json(rounded(*result.seconds)) : json(nullptr)},
                     {"taps", result.taps},
                     {"errors", result.errors}};
        out << line.dump() << '\n' << std::flush;
        if (result.seconds) {
            wins[result.winner] = wins[result.winner].get<int>() + 1;
            seconds += *result.seconds;
        } else {
            ++stuck;
        }
        errors += result.errors;
        taps += result.taps[0] + result.taps[1];
    }
    const json summary = {{"summary", true},  {"matches", matches_}, {"seed", options.seed},
                          {"mode", mode_},    {"wins", wins},        {"stuck", stuck},
                          {"errors", errors}, {"taps", taps},        {"seconds", rounded(seconds)}};
    out << summary.dump() << '\n';
    return theBot.failed() || stuck > 0 || errors > 0 ? kRunFailed : kRunOk;
}
