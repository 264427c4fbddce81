/*
 * Runs a script against a world built on headless services. GameSession opens the world,
 * HeadlessOnline enters a match if the options ask for one, and ScriptPlayer then turns script
 * lines into calls of the lambda below, which runs one frame and its checks. The services are
 * locals declared before the session, so they outlive the world that uses them.
 */
#include "app/HeadlessRunner.h"

#include <optional>
#include <ostream>

#include "app/GameSession.h"
#include "app/HeadlessOnline.h"
#include "app/InputRecorder.h"
#include "app/OutOfStepReport.h"
#include "app/PrintingLog.h"
#include "app/ScriptPlayer.h"
#include "app/StopSignals.h"
#include "engine/services/AppServices.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Input.h"
#include "engine/services/StandInPluginBridge.h"

int HeadlessRunner::run(std::istream& script, std::ostream& out, std::ostream& err) {
    PrintingLog log(out);
    engine::ScriptedInput input;
    engine::RecordingAudioOutput audio;
    engine::HeadlessAppServices app;
    engine::StandInPluginBridge plugin(app);
    std::unique_ptr<InputRecorder> recorder;
    // Opened before the session, because the world is given its input when it is made.
    if (!options_.record.empty() && !(recorder = InputRecorder::open(options_.record, input, options_.seed, err))) {
        return kRunFailed;
    }
    // A recording is finished when the run is asked to stop, as the window's
    // is when it closes.
    std::optional<StopSignals> stopSignals;
    if (recorder) stopSignals.emplace();
    // The script still taps into input; with a recorder the world reads the same events through
    // it.
    engine::Input& worldInput = recorder ? static_cast<engine::Input&>(*recorder) : input;
    const auto session = GameSession::open(
        options_,
        {.log = &log, .input = &worldInput, .audio = &audio, .app = &app, .java = &plugin, .network = network_}, err);
    if (!session) return kRunFailed;

    engine::World& world = session->world();
    // Also runs the frames of a recorded online match that a script replays.
    HeadlessOnline online(world, options_.online);
    OutOfStepReport report(world, session->dataFolder(), err);
    bool onlineFailed = false;
    if (!online.start(out, err)) return kRunOffline;
    const auto stopRequested = [&stopSignals] { return stopSignals && StopSignals::raised(); };
    ScriptPlayer player(
        world, input, options_.fps,
        [&](double seconds) {
            // Tested before the step, so that a stop here never leaves a frame stepped but not
            // recorded.
            if (stopRequested()) return false;
            if (!online.step(seconds, err)) {
                onlineFailed = true;
                return false;
            }
            report.check();
            if (recorder) recorder->endFrame(seconds, world.screen());
            return !app.quitRequested();
        },
        stopRequested);
    const int status = player.play(script, out, err);
    if (recorder) recorder->finish(world);
    // The lambda's false only ends the script, so the flag tells a lost match from a script that
    // quit.
    return onlineFailed ? kRunOffline : status;
}
