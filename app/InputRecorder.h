// Records what the player did as script lines that a headless run replays
// frame for frame: `kelvora --headless --script FILE --seed N`.
//
// It stands between the world and the input the world would read (the
// window's, after the overlays took their taps, or a script's), so it sees
// exactly the pointer events and back key each frame got. Each frame becomes
// its screen size when that changed (`screen W H`), its input in arrival
// order (`press`, `release`, `key back`) and its real duration (`step S`),
// with numbers written so they read back bit for bit.
//
// Call order: beginFrame() runs inside World::step; the runner calls
// endFrame() after every World::step and finish() once at the end of the run.
// Each frame is flushed as it ends, so whatever ends the program the file
// holds every frame that finished, in whole lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/services/Input.h"

namespace engine {
class World;
}

class InputRecorder final : public engine::Input {
public:
    // Null, after one "kelvora: ..." line on `err` naming the file, when it
    // cannot be written. `source` must outlive the recorder; later write
    // failures are reported once on `err`, which must outlive it too.
    static std::unique_ptr<InputRecorder> open(const std::filesystem::path& file, engine::Input& source,
                                               std::uint64_t seed, std::ostream& err);

    std::vector<engine::PointerEvent> beginFrame() override;
    bool backKeyWentDown() const override { return source_.backKeyWentDown(); }
    bool wentToBackground() const override { return source_.wentToBackground(); }

    // The frame World::step just ran with `realSeconds`, on this screen.
    void endFrame(double realSeconds, const engine::Screen& screen);
    // Ends the recording with the game's state as a comment and a `state`
    // line, so a replay prints the state to compare it with.
    void finish(engine::World& world);

private:
    InputRecorder(std::filesystem::path file, engine::Input& source, std::ostream& err)
        : file_(std::move(file)), source_(source), err_(err) {}

    void write(const std::string& text);

    std::filesystem::path file_;
    std::ofstream out_;
    engine::Input& source_;
    std::ostream& err_;
    std::string frame_;  // the input lines of the frame under way
    engine::Screen written_{0, 0};
    bool failed_ = false;
};
