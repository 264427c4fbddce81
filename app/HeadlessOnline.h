// The headless runner's online match: enters the room the options say,
// waits for the other player, then runs the match's frames as fast as both
// sides' taps allow (not paced to the wall clock).
//
// Call order: start() once, after the scene is loaded; then step() for
// every frame the script runs. The world and the streams must outlive it.
#pragma once

#include <chrono>
#include <iosfwd>

#include "app/RunnerOptions.h"

namespace engine {
class FrameGate;
class World;
}  // namespace engine
class OnlineController;

class HeadlessOnline {
public:
    // Longest wait for the other device's word before a frame gives up; the
    // relay's forfeit after 20 s comes first.
    static constexpr std::chrono::seconds kFrameWait{60};
    // Longest wait for someone to come to the room; the relay lets a room
    // code expire after 10 minutes.
    static constexpr std::chrono::minutes kStartWait{11};

    HeadlessOnline(engine::World& world, const OnlineOptions& options) : world_(world), options_(options) {}

    // Enters the room and waits until the match starts, printing
    // "room CODE" on `out` as soon as there is a code. False, with the
    // reason on `err`, when it ended before it started.
    bool start(std::ostream& out, std::ostream& err);
    // One frame of the match while it runs, once the other device allows
    // it; after its end, an ordinary frame of `seconds`. False when no frame
    // could run within kFrameWait.
    bool step(double seconds, std::ostream& err);

private:
    OnlineController* controller() const;
    // The frames of a replay after a rejoin that one display frame runs.
    void catchUp(OnlineController& online, engine::FrameGate& gate);
    // Blocks a little for the network (or just yields, with no connection).
    void waitForNews();

    engine::World& world_;
    OnlineOptions options_;
};
