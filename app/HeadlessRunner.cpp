#include "app/HeadlessRunner.h"

#include <ostream>

#include "app/GameSession.h"
#include "app/PrintingLog.h"
#include "app/ScriptPlayer.h"
#include "engine/services/AppServices.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Input.h"

int HeadlessRunner::run(std::istream& script, std::ostream& out, std::ostream& err) {
    PrintingLog log(out);
    engine::ScriptedInput input;
    engine::RecordingAudioOutput audio;
    engine::HeadlessAppServices app;
    const auto session = GameSession::open(options_, {.log = &log, .input = &input, .audio = &audio, .app = &app}, err);
    if (!session) return kRunFailed;

    engine::World& world = session->world();
    const double frame = 1.0 / options_.fps;
    ScriptPlayer player(world, input, options_.fps, [&] {
        world.step(frame);
        return !app.quitRequested();
    });
    return player.play(script, out, err);
}
