#include "app/ScriptPlayer.h"

#include <chrono>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <thread>

#include "app/RunnerOptions.h"
#include "app/ScriptCommand.h"
#include "app/StateSnapshot.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/match/GameController.h"

int ScriptPlayer::play(std::istream& script, std::ostream& out, std::ostream& err, int firstLine) {
    const double frame = 1.0 / fps_;
    auto tapAndStep = [&](const engine::SceneObject& object) {
        input_.tap(engine::UiSystem::tapPoint(object));
        return step_(frame);
    };

    int lineNumber = firstLine - 1;
    for (std::string text; std::getline(script, text);) {
        ++lineNumber;
        try {
            const auto command = ScriptCommand::parse(text, lineNumber, fps_);
            if (!command) continue;
            bool goOn = true;
            switch (command->kind) {
                case ScriptCommand::Kind::Run: {
                    // Whole frames; a fraction of a frame left over is not run.
                    const auto frames = static_cast<std::int64_t>(command->seconds * fps_ + 1e-9);
                    for (std::int64_t i = 0; i < frames && goOn; ++i) goOn = step_(frame);
                    break;
                }
                case ScriptCommand::Kind::Sleep:
                    // Real time for what the platform does in the background
                    // (an ad loading); no frame runs meanwhile.
                    std::this_thread::sleep_for(std::chrono::duration<double>(command->seconds));
                    break;
                case ScriptCommand::Kind::Frames:
                    for (std::int64_t i = 0; i < command->frames && goOn; ++i) goOn = step_(frame);
                    break;
                case ScriptCommand::Kind::Click: {
                    const auto buttons = world_.ui().shownButtonsWithHandler(command->handler);
                    if (static_cast<std::size_t>(command->index) >= buttons.size()) {
                        throw ScriptError("script line " + std::to_string(lineNumber) + ": no shown button number " +
                                          std::to_string(command->index) + " with the click handler \"" +
                                          command->handler + "\" (" + std::to_string(buttons.size()) + " shown)");
                    }
                    goOn = tapAndStep(buttons[static_cast<std::size_t>(command->index)]->object());
                    break;
                }
                case ScriptCommand::Kind::Lane: {
                    const GameController* game = world_.service<GameController>();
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
                    input_.tap(command->point);
                    goOn = step_(frame);
                    break;
                case ScriptCommand::Kind::Back:
                    input_.pressBackKey();
                    goOn = step_(frame);
                    break;
                case ScriptCommand::Kind::State:
                    out << "state " << snapshotState(world_).dump() << '\n' << std::flush;
                    break;
                case ScriptCommand::Kind::Quit:
                    return kRunOk;
                case ScriptCommand::Kind::Step:
                    goOn = step_(command->seconds);
                    break;
                case ScriptCommand::Kind::Press:
                    input_.press(command->pointer, command->point);
                    break;
                case ScriptCommand::Kind::Release:
                    input_.release(command->pointer, command->point);
                    break;
                case ScriptCommand::Kind::Key:
                    input_.pressBackKey();
                    break;
                case ScriptCommand::Kind::Screen:
                    world_.screen().width = command->width;
                    world_.screen().height = command->height;
                    break;
            }
            if (!goOn) return kRunOk;
        } catch (const ScriptError& e) {
            err << "kelvora: " << e.what() << '\n';
            return kRunBadScript;
        }
    }
    return kRunOk;
}
