// Plays script lines against a world: taps and the back key go through a
// scripted input, time through a step function the runner gives, so the
// headless and the windowed runner play scripts alike.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <utility>

namespace engine {
class ScriptedInput;
class World;
class SceneObject;
}  // namespace engine

struct ScriptCommand;

class ScriptPlayer {
public:
    // `step` runs one frame of the given real seconds (1/fps, or a recorded
    // frame's own duration) and returns false when the program is to end
    // (the game asked to quit, the window was closed). `stopRequested`, when
    // given, is asked every few milliseconds of a `sleep`, where no frame
    // runs: true ends the run there (a signal asked it to stop).
    ScriptPlayer(engine::World& world, engine::ScriptedInput& input, int fps, std::function<bool(double)> step,
                 std::function<bool()> stopRequested = {})
        : world_(world), input_(input), fps_(fps), step_(std::move(step)), stopRequested_(std::move(stopRequested)) {}

    // Reads the script line by line as it goes and writes state lines to
    // `out`, script errors to `err`. Returns a run status (RunnerOptions.h).
    // Messages count lines from firstLine, for a script handed over in parts.
    int play(std::istream& script, std::ostream& out, std::ostream& err, int firstLine = 1);

private:
    // One command of the script: false when the run is to end (a quit, or
    // the step function said so).
    bool perform(const ScriptCommand& command, int lineNumber, std::ostream& out);
    // One frame of 1/fps.
    bool stepFrame();
    // Real time with no frame: false when a stop was requested meanwhile.
    bool sleep(double seconds) const;
    // Whole frames of 1/fps while the step function allows.
    bool runFrames(std::int64_t frames);
    // A recorded online match's start or one of its taps.
    void replay(const ScriptCommand& command, int lineNumber);
    // Frames until the match is over, at most a day of them.
    bool runUntilOver();
    bool matchOver() const;
    // A tap on the object's centre, then one frame.
    bool tapAndStep(const engine::SceneObject& object);
    // The shown button of the command's click handler and index, or a script error.
    const engine::SceneObject& buttonToClick(const ScriptCommand& command, int lineNumber) const;
    // The lane of the command's side and index, or a script error.
    const engine::SceneObject& laneToTap(const ScriptCommand& command, int lineNumber) const;

    engine::World& world_;
    engine::ScriptedInput& input_;
    int fps_;
    std::function<bool(double)> step_;
    std::function<bool()> stopRequested_;
};
