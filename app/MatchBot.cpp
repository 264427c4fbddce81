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
    return std::round(seconds * kPerSecond) / kPerSecond;
}

}  // namespace

int MatchBot::run(std::ostream& out, std::ostream& err) {
    BotLog log(err);
    engine::ScriptedInput input;
    engine::RecordingAudioOutput audio;
    engine::HeadlessAppServices app;
    engine::StandInPluginBridge plugin(app);
    const ScratchFolder scratch;
    RunnerOptions options = options_;
    if (!scratch.standIn(options.dataDir, err)) return kRunFailed;
    const auto session =
        GameSession::open(options, {.log = &log, .input = &input, .audio = &audio, .app = &app, .java = &plugin}, err);
    if (!session) return kRunFailed;

    BotPlayer bot(session->world(), input, {.fps = options.fps, .seed = options.seed, .local = mode_ == "local"}, err);
    bot.startUp();

    json wins = {{"Player1", 0}, {"Player2", 0}};
    int played = 0;
    int taps = 0;
    double seconds = 0.0;
    for (int match = 1; match <= matches_ && !bot.stopped(); ++match) {
        const int failuresBefore = log.failures();
        const std::optional<BotPlayer::Match> result = bot.play(match);
        if (!result) break;
        ++played;
        out << json({{"match", match},
                     {"seed", options.seed},
                     {"mode", mode_},
                     {"winner", result->winner},
                     {"seconds", rounded(result->seconds)},
                     {"taps", result->taps},
                     {"errors", log.failures() - failuresBefore}})
                   .dump()
            << '\n'
            << std::flush;
        wins[result->winner] = wins[result->winner].get<int>() + 1;
        seconds += result->seconds;
        taps += result->taps[0] + result->taps[1];
    }
    // Every failure logged, start-up's included, and the bot's stop.
    const int errors = log.failures() + (bot.stopped() ? 1 : 0);
    const json summary = {{"summary", true},
                          {"matches", played},
                          {"requested", matches_},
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
