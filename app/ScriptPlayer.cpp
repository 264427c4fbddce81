/*
 * Carries out each script line before reading the next, so a bad line is reported only after the
 * lines above it have run. Many commands set input, advance frames through step_, or do one and
 * then the other. A false from step_ travels back through the helpers and perform to play, which
 * stops reading. A lookup that finds no target throws ScriptError, and play ends the run just as
 * it does for a line that does not parse.
 */
#include "app/ScriptPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <thread>

#include "app/RunnerOptions.h"
#include "app/ScriptCommand.h"
#include "app/StateSnapshot.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/World.h"
#include "game/match/GameController.h"
#include "game/online/OnlineController.h"

int ScriptPlayer::play(std::istream& script, std::ostream& out, std::ostream& err, int firstLine) {
    int lineNumber = firstLine - 1;
    for (std::string text; std::getline(script, text);) {
        ++lineNumber;
        try {
            const auto command = ScriptCommand::parse(text, lineNumber, fps_);
            // A blank line or comment gives no command and is passed over. False from perform, be
            // it a quit or a stop, is a normal end with the same status as the end of the script.
            if (command && !perform(*command, lineNumber, out)) return kRunOk;
        } catch (const ScriptError& e) {
            err << "kelvora: " << engine::printable(e.what()) << '\n';
            return kRunBadScript;
        }
    }
    return kRunOk;
}

bool ScriptPlayer::perform(const ScriptCommand& command, int lineNumber, std::ostream& out) {
    switch (command.kind) {
        // The 1e-9 makes up for rounding before the cast cuts the fraction off: 0.29 seconds at
        // 100 fps multiplies to 28.999999999999996 and still gives 29 frames.
        case ScriptCommand::Kind::Run:
            // Whole frames; a fraction of a frame left over is not run.
            return runFrames(static_cast<std::int64_t>(command.seconds * fps_ + 1e-9));
        case ScriptCommand::Kind::RunOver:
            return runUntilOver();
        case ScriptCommand::Kind::Online:
        case ScriptCommand::Kind::TapAt:
            replay(command, lineNumber);
            return true;
        case ScriptCommand::Kind::Sleep:
            // Real time for what the platform does in the background (an ad
            // loading); no frame runs meanwhile.
            return sleep(command.seconds);
        case ScriptCommand::Kind::Frames:
            return runFrames(command.frames);
        case ScriptCommand::Kind::Click:
            return tapAndStep(buttonToClick(command, lineNumber));
        case ScriptCommand::Kind::Lane:
            // A player's own taps stop with the match: a script of them can
            // run past its end, whenever that comes, without tapping the win
            // screen.
            if (command.side == ScriptCommand::kOwnSide && matchOver()) return stepFrame();
            return tapAndStep(laneToTap(command, lineNumber));
        case ScriptCommand::Kind::Tap:
            input_.tap(command.point);
            return stepFrame();
        case ScriptCommand::Kind::Back:
            input_.pressBackKey();
            return stepFrame();
        case ScriptCommand::Kind::Background:
            input_.sendToBackground();
            return stepFrame();
        case ScriptCommand::Kind::State:
            // dump() without an indent keeps the snapshot on one line, and the flush lets a reader
            // see it while the script still runs.
            out << "state " << snapshotState(world_).dump() << '\n' << std::flush;
            return true;
        case ScriptCommand::Kind::Quit:
            return false;
        case ScriptCommand::Kind::Step:
            return step_(command.seconds);
        // Press, release, key and screen run no frame of their own, so several can be set up for
        // the next step line to see together.
        case ScriptCommand::Kind::Press:
            input_.press(command.pointer, command.point);
            return true;
        case ScriptCommand::Kind::Release:
            input_.release(command.pointer, command.point);
            return true;
        case ScriptCommand::Kind::Key:
            if (command.key == ScriptCommand::Key::back) {
                input_.pressBackKey();
            } else {
                input_.sendToBackground();
            }
            return true;
        case ScriptCommand::Kind::Screen:
            world_.screen().width = command.width;
            world_.screen().height = command.height;
            return true;
    }
    return true;
}

bool ScriptPlayer::stepFrame() {
    return step_(1.0 / fps_);
}

bool ScriptPlayer::sleep(double seconds) const {
    using Clock = std::chrono::steady_clock;
    // Short enough that a stop is seen well within a tenth of a second.
    constexpr auto kSlice = std::chrono::milliseconds(10);
    // A steady clock does not jump when the system time is set. The last slice is cut to what is
    // left: 0.025 seconds is waited for as about 10, 10 and 5 milliseconds.
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        if (stopRequested_ && stopRequested_()) return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(kSlice, end - now));
    }
    // Asked once more for a stop during the last slice, and for `sleep 0`, which never enters the
    // loop.
    return !(stopRequested_ && stopRequested_());
}

bool ScriptPlayer::runFrames(std::int64_t frames) {
    bool goOn = true;
    for (std::int64_t i = 0; i < frames && goOn; ++i) goOn = stepFrame();
    return goOn;
}

void ScriptPlayer::replay(const ScriptCommand& command, int lineNumber) {
    OnlineController* online = world_.service<OnlineController>();
    if (online == nullptr) {
        throw ScriptError("script line " + std::to_string(lineNumber) + ": this scene has no online match");
    }
    // No frame runs here: a tap carries its own frame number, and it takes later lines to advance
    // time.
    if (command.kind == ScriptCommand::Kind::Online) {
        online->ReplayMatch(command.seed, command.side);
    } else {
        online->ReplayTap({command.frames, command.side, command.index});
    }
}

bool ScriptPlayer::runUntilOver() {
    // At 60 fps this is 86400 * 60 = 5184000 frames. Reaching it is no error: the result is true
    // and the script goes on with its next line.
    const std::int64_t limit = static_cast<std::int64_t>(ScriptCommand::kMaxSeconds) * fps_;
    for (std::int64_t i = 0; i < limit && !matchOver(); ++i) {
        if (!stepFrame()) return false;
    }
    return true;
}

// Either controller can report the end. With neither in the scene this stays false, and
// runUntilOver goes on to its limit.
bool ScriptPlayer::matchOver() const {
    const OnlineController* online = world_.service<OnlineController>();
    if (online != nullptr && online->phase() == OnlineController::Phase::over) return true;
    const GameController* game = world_.service<GameController>();
    return game != nullptr && game->IsGameover;
}

bool ScriptPlayer::tapAndStep(const engine::SceneObject& object) {
    // The point is worked out from the current screen size, so an earlier screen command counts.
    // The tap has to be set before stepFrame for that frame to see it.
    input_.tap(engine::UiSystem::tapPoint(object, world_.screen()));
    return stepFrame();
}

const engine::SceneObject& ScriptPlayer::buttonToClick(const ScriptCommand& command, int lineNumber) const {
    const auto buttons = world_.ui().shownButtonsWithHandler(command.handler);
    // The index counts shown buttons only, from 0: with two shown, 1 is the last that passes. The
    // parser refuses negative numbers, so the cast cannot wrap.
    if (static_cast<std::size_t>(command.index) >= buttons.size()) {
        throw ScriptError("script line " + std::to_string(lineNumber) + ": no shown button number " +
                          std::to_string(command.index) + " with the click handler \"" + command.handler + "\" (" +
                          std::to_string(buttons.size()) + " shown)");
    }
    return buttons[static_cast<std::size_t>(command.index)]->object();
}

const engine::SceneObject& ScriptPlayer::laneToTap(const ScriptCommand& command, int lineNumber) const {
    const GameController* game = world_.service<GameController>();
    int sideNumber = command.side;
    if (sideNumber == ScriptCommand::kOwnSide) {
        const OnlineController* online = world_.service<OnlineController>();
        sideNumber = online != nullptr && online->localSide() != 0 ? online->localSide() : 1;
    }
    const MatchState::Side& side = sideNumber == 1 ? MatchState::kPlayer1Side : MatchState::kPlayer2Side;
    const auto* lanes = game != nullptr ? &(game->*side.lanes) : nullptr;
    // A missing GameController, an index past the end and an empty slot all come out as null, so
    // the one check below covers them.
    const engine::SceneObject* lane = lanes != nullptr && static_cast<std::size_t>(command.index) < lanes->size()
                                          ? (*lanes)[static_cast<std::size_t>(command.index)].get()
                                          : nullptr;
    if (lane == nullptr) {
        throw ScriptError("script line " + std::to_string(lineNumber) + ": side " + std::to_string(sideNumber) +
                          " has no lane " + std::to_string(command.index));
    }
    return *lane;
}
