/*
 * Plays quick matches in one session, driving the world by small scripts. For each match
 * HeadlessOnline enters a room and waits for the start, then ScriptPlayer runs a tap and some
 * frames at a time until the controller's phase leaves playing. The frames go through the lambda
 * to HeadlessOnline, which waits for the other side; a wait that runs out sets stuck and ends the
 * script.
 */
#include "app/OnlineBot.h"

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/BotLog.h"
#include "app/GameSession.h"
#include "app/HeadlessOnline.h"
#include "app/ScratchFolder.h"
#include "app/ScriptPlayer.h"
#include "engine/core/Random.h"
#include "engine/services/AppServices.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Input.h"
#include "engine/services/StandInPluginBridge.h"
#include "game/online/OnlineController.h"

using json = nlohmann::ordered_json;

namespace {

// A player's pace: a tap every so many frames, on a lane of its choice.
constexpr int kFewestFramesBetweenTaps = 12;
// At 60 frames a second, 12 frames are 0.2 s and 48 are 0.8 s.
constexpr int kMostFramesBetweenTaps = 48;
constexpr int kLanes = 5;
// Frames of the win screen before the next match is asked for.
constexpr int kFramesAfterTheEnd = 60;

const char* resultName(OnlineLink::Result result) {
    switch (result) {
        case OnlineLink::Result::won:
            return "won";
        case OnlineLink::Result::lost:
            return "lost";
        case OnlineLink::Result::none:
            break;
    }
    return nullptr;
}

}  // namespace

int OnlineBot::run(std::ostream& out, std::ostream& err) {
    BotLog log(err);
    engine::ScriptedInput input;
    engine::RecordingAudioOutput audio;
    engine::HeadlessAppServices app;
    engine::StandInPluginBridge plugin(app);
    const ScratchFolder scratch;
    RunnerOptions options = options_;
    if (!scratch.standIn(options.dataDir, err)) return kRunFailed;
    const auto session = GameSession::open(
        options, {.log = &log, .input = &input, .audio = &audio, .app = &app, .java = &plugin, .network = &network_},
        err);
    if (!session) return kRunFailed;
    engine::World& world = session->world();
    OnlineOptions quick = options_.online;
    // Set whatever the options say: with none, start() would return true without entering a room.
    quick.entry = OnlineOptions::Entry::quick;
    HeadlessOnline online(world, quick);
    bool stuck = false;
    ScriptPlayer player(world, input, options_.fps, [&](double seconds) {
        stuck = !online.step(seconds, err);
        return !stuck;
    });
    // One generator for the whole run, so the choices go on from match to match instead of
    // starting over.
    engine::Random choices(options_.seed);
    // Takes the room code and the script's own output, so that out carries nothing but JSON lines.
    std::ostringstream ignored;

    int played = 0;
    int wins = 0;
    for (int match = 1; match <= matches_ && !stuck; ++match) {
        const int failuresBefore = log.failures();
        // A match that did not start gets no line: played stays below matches_, and the run fails
        // though errors does not count it.
        if (!online.start(ignored, err)) break;
        // start() has returned false if the world has no controller, so the pointer can be
        // followed here.
        OnlineController& controller = *world.service<OnlineController>();
        int taps = 0;
        while (controller.phase() == OnlineLink::Phase::playing && !stuck) {
            // A pass plays two lines, such as "lane 3" and "frames 20", so a match that ends
            // within those frames is noticed only after them.
            std::istringstream line("lane " + std::to_string(choices.Range(0, kLanes)) + "\nframes " +
                                    std::to_string(choices.Range(kFewestFramesBetweenTaps, kMostFramesBetweenTaps)) +
                                    "\n");
            player.play(line, ignored, err);
            ++taps;
        }
        std::istringstream after("frames " + std::to_string(kFramesAfterTheEnd) + "\n");
        player.play(after, ignored, err);
        ++played;
        wins += controller.result() == OnlineLink::Result::won ? 1 : 0;
        out << json({{"match", match},
                     {"seed", options_.seed},
                     {"mode", "online"},
                     {"room", controller.roomCode()},
                     {"side", controller.localSide()},
                     {"result", resultName(controller.result())},
                     {"words", controller.statusText()},
                     {"frames", controller.matchFrame()},
                     {"taps", taps},
                     {"errors", log.failures() - failuresBefore}})
                   .dump()
            << '\n'
            << std::flush;
        // Comes last, once the line has read the controller's result, room and frame count.
        controller.Dismiss();
    }
    const int errors = log.failures() + (stuck ? 1 : 0);
    out << json({{"summary", true},
                 {"matches", played},
                 {"requested", matches_},
                 {"seed", options_.seed},
                 {"mode", "online"},
                 {"wins", wins},
                 {"errors", errors}})
               .dump()
        << '\n';
    return played == matches_ && errors == 0 ? kRunOk : kRunFailed;
}
