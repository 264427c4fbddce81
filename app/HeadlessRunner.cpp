#include "app/HeadlessRunner.h"

#include <istream>
#include <ostream>
#include <string>

#include "app/ScriptCommand.h"
#include "app/StateSnapshot.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/AppServices.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/DataFolder.h"
#include "engine/services/Input.h"
#include "engine/services/JsonFileSettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/match/GameController.h"
#include "game/services/GameConfig.h"

namespace {

// Every debug line goes to the output as it is written.
class PrintingLog final : public engine::Log {
public:
    explicit PrintingLog(std::ostream& out) : out_(out) {}
    void write(std::string_view line) override { out_ << "log " << line << '\n' << std::flush; }

private:
    std::ostream& out_;
};

}  // namespace

int HeadlessRunner::run(std::istream& script, std::ostream& out, std::ostream& err) {
    PrintingLog log(out);

    GameConfig config;
    try {
        const auto configFile =
            options_.config.empty() ? options_.scene.parent_path() / "config.json" : options_.config;
        config = GameConfig::load(configFile);
    } catch (const GameConfigError& e) {
        err << "kelvora: " << e.what() << '\n';
        return kRunFailed;
    }
    config.apply();

    const engine::DataFolder folder = engine::openDataFolder(options_.dataDir);
    if (!folder.ok()) {
        err << "kelvora: " << folder.error << '\n';
        return kRunFailed;
    }
    engine::JsonFileSettingsStore settings(folder.path / engine::kSettingsFileName, log);
    engine::ScriptedInput input;
    engine::RecordingAudioOutput audio;
    engine::HeadlessAppServices app;
    engine::TypeRegistry registry;
    registerGameTypes(registry);
    engine::World world({.seed = options_.seed,
                         .registry = &registry,
                         .log = &log,
                         .input = &input,
                         .settings = &settings,
                         .audio = &audio,
                         .app = &app});

    try {
        engine::loadScene(world, options_.scene);
    } catch (const engine::SceneError& e) {
        err << "kelvora: " << e.what() << '\n';
        return kRunFailed;
    }

    const double frame = 1.0 / options_.fps;
    auto step = [&] {
        world.step(frame);
        return !app.quitRequested();
    };
    auto tapAndStep = [&](const engine::SceneObject& object) {
        input.tap(engine::UiSystem::tapPoint(object));
        return step();
    };

    int lineNumber = 0;
    for (std::string text; std::getline(script, text);) {
        ++lineNumber;
        try {
            const auto command = ScriptCommand::parse(text, lineNumber);
            if (!command) continue;
            bool goOn = true;
            switch (command->kind) {
                case ScriptCommand::Kind::Run: {
                    // Whole frames; a fraction of a frame left over is not run.
                    const auto frames = static_cast<long>(command->seconds * options_.fps + 1e-9);
                    for (long i = 0; i < frames && goOn; ++i) goOn = step();
                    break;
                }
                case ScriptCommand::Kind::Frames:
                    for (long i = 0; i < command->frames && goOn; ++i) goOn = step();
                    break;
                case ScriptCommand::Kind::Click: {
                    const auto buttons = world.ui().shownButtonsWithHandler(command->handler);
                    if (static_cast<std::size_t>(command->index) >= buttons.size()) {
                        throw ScriptError("script line " + std::to_string(lineNumber) + ": no shown button number " +
                                          std::to_string(command->index) + " with the click handler \"" +
                                          command->handler + "\" (" + std::to_string(buttons.size()) + " shown)");
                    }
                    goOn = tapAndStep(buttons[static_cast<std::size_t>(command->index)]->object());
                    break;
                }
                case ScriptCommand::Kind::Lane: {
                    const GameController* game = GameController::instance.get();
                    const auto* lanes = game == nullptr      ? nullptr
                                        : command->side == 1 ? &game->p1_sheepLines
                                                             : &game->p2_sheepLines;
                    const engine::SceneObject* lane =
                        lanes != nullptr && static_cast<std::size_t>(command->index) < lanes->size()
                            ? (*lanes)[static_cast<std::size_t>(command->index)].get()
                            : nullptr;
                    if (lane == nullptr) {
                        throw ScriptError("script line " + std::to_string(lineNumber) + ": side " +
                                          std::to_string(command->side) + " has no lane " +
                                          std::to_string(command->index));
                    }
                    goOn = tapAndStep(*lane);
                    break;
                }
                case ScriptCommand::Kind::Tap:
                    input.tap(command->point);
                    goOn = step();
                    break;
                case ScriptCommand::Kind::Back:
                    input.pressBackKey();
                    goOn = step();
                    break;
                case ScriptCommand::Kind::State:
                    out << "state " << snapshotState(world).dump() << '\n' << std::flush;
                    break;
                case ScriptCommand::Kind::Quit:
                    return kRunOk;
            }
            if (!goOn) return kRunOk;
        } catch (const ScriptError& e) {
            err << "kelvora: " << e.what() << '\n';
            return kRunBadScript;
        }
    }
    return kRunOk;
}
