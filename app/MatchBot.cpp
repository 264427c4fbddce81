/*
 * Opens one session and plays the matches in it one after another, so the log's failure count runs
 * on across them. BotPlayer plays a match and returns its winner, time and taps; BotLog counts the
 * failures logged meanwhile. run() writes both as a JSON line and adds them up for the summary.
 * The first match without a result ends the loop, but the summary still comes.
 */
#include "app/MatchBot.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/BotLog.h"
#include "app/BotPlayer.h"
#include "app/GameSession.h"
#include "app/ScratchFolder.h"
#include "engine/core/Log.h"
#include "engine/services/AppServices.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Input.h"
#include "engine/services/StandInPluginBridge.h"

// Keys in the order a reader looks for them.
using json = nlohmann::ordered_json;

namespace {

double rounded(double seconds) {
    constexpr double kPerSecond = 1000.0;
    // To the millisecond: 12.34567 becomes 12346 and then 12.346.
    return std::round(seconds * kPerSecond) / kPerSecond;
}

constexpr std::string_view kBotName = "bot";

// A level's name, or the bot's for no level; none for another name.
std::optional<std::optional<ComputerLevel>> playerNamed(std::string_view name) {
    // The outer optional says whether the name is known, the inner one whether it is a level:
    // "bot" gives a known name with no level, and an unknown word gives nothing at all.
    if (name == kBotName) return std::optional<ComputerLevel>();
    if (const auto level = computerLevelNamed(name)) return std::optional<ComputerLevel>(level);
    return std::nullopt;
}

std::string_view nameOf(const std::optional<ComputerLevel>& player) {
    return player ? computerLevelName(*player) : kBotName;
}

}  // namespace

std::optional<MatchBot::Versus> MatchBot::parseVersus(std::string_view text) {
    const std::size_t colon = text.find(':');
    // Only the first colon splits: "easy:hard:bot" leaves "hard:bot" as the second name, and
    // "easy:" leaves an empty one; each is then looked up whole.
    if (colon == std::string_view::npos) return std::nullopt;
    const auto player1 = playerNamed(text.substr(0, colon));
    const auto player2 = playerNamed(text.substr(colon + 1));
    if (!player1 || !player2) return std::nullopt;
    return Versus{*player1, *player2};
}

int MatchBot::run(std::ostream& out, std::ostream& err) {
    BotLog log(err);
    engine::ScriptedInput input;
    engine::RecordingAudioOutput audio;
    engine::HeadlessAppServices app;
    engine::StandInPluginBridge plugin(app);
    const ScratchFolder scratch;
    // A copy, so that the data folder chosen for this run stays out of options_.
    RunnerOptions options = options_;
    if (!scratch.standIn(options.dataDir, err)) return kRunFailed;
    const auto session =
        GameSession::open(options, {.log = &log, .input = &input, .audio = &audio, .app = &app, .java = &plugin}, err);
    if (!session) return kRunFailed;

    BotPlayer::Options players;
    players.fps = options.fps;
    players.seed = options.seed;
    players.local = mode_ == "local";
    if (versus_) {
        players.player1Computer = versus_->player1;
        // With the bot on side 2 mode_ is already "local", and easy only fills the field.
        players.computerLevel = versus_->player2.value_or(ComputerLevel::easy);
    }
    BotPlayer bot(session->world(), input, players, err);
    bot.startUp();

    json wins = {{"Player1", 0}, {"Player2", 0}};
    int played = 0;
    int taps = 0;
    double seconds = 0.0;
    for (int match = 1; match <= matches_ && !bot.stopped(); ++match) {
        const int failuresBefore = log.failures();
        const std::optional<BotPlayer::Match> result = bot.play(match);
        // A match that did not finish gets no line and leaves played short, which makes the run
        // fail.
        if (!result) break;
        ++played;
        json line = {{"match", match}, {"seed", options.seed}, {"mode", mode_}};
        if (versus_) {
            line["player1"] = std::string(nameOf(versus_->player1));
            line["player2"] = std::string(nameOf(versus_->player2));
        }
        line["winner"] = result->winner;
        line["seconds"] = rounded(result->seconds);
        line["taps"] = result->taps;
        // With 2 failures before the match and 5 after it, this match's share is 3.
        line["errors"] = log.failures() - failuresBefore;
        out << line.dump() << '\n' << std::flush;
        // The winner has to be one of the two names set above: a new key would start as null, and
        // get<int>() on null throws.
        wins[result->winner] = wins[result->winner].get<int>() + 1;
        seconds += result->seconds;
        taps += result->taps[0] + result->taps[1];
    }
    // Every failure logged, start-up's included, and the bot's stop.
    const int errors = log.failures() + (bot.stopped() ? 1 : 0);
    const json summary = {{"summary", true},
                          {"matches", matches_},
                          {"played", played},
                          {"seed", options.seed},
                          {"mode", mode_},
                          {"wins", wins},
                          {"stuck", bot.stuck() ? 1 : 0},
                          {"errors", errors},
                          {"taps", taps},
                          {"seconds", rounded(seconds)}};
    out << summary.dump() << '\n';
    return played == matches_ && errors == 0 ? kRunOk : kRunFailed;
}
