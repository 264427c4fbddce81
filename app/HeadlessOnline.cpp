#include "app/HeadlessOnline.h"

#include <ostream>
#include <thread>

#include "engine/world/World.h"
#include "game/online/OnlineController.h"

namespace {
constexpr std::chrono::milliseconds kPoll{5};
}  // namespace

OnlineController* HeadlessOnline::controller() const {
    return world_.service<OnlineController>();
}

bool HeadlessOnline::start(std::ostream& out, std::ostream& err) {
    if (options_.entry == OnlineOptions::Entry::none) return true;
    OnlineController* online = controller();
    if (online == nullptr) {
        err << "kelvora: this scene has no online match\n";
        return false;
    }
    online->setPacedByDisplay(false);
    switch (options_.entry) {
        case OnlineOptions::Entry::create:
            online->CreateRoom();
            break;
        case OnlineOptions::Entry::join:
            online->JoinRoom(options_.code);
            break;
        case OnlineOptions::Entry::quick:
            online->QuickMatch();
            break;
        case OnlineOptions::Entry::none:
            return true;
    }
    bool codeShown = false;
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while (std::chrono::steady_clock::now() < deadline) {
        // Frames of the home screen run meanwhile, as they would on a phone.
        world_.step(1.0 / 60.0);
        using Phase = OnlineController::Phase;
        if (!codeShown && !online->roomCode().empty()) {
            codeShown = true;
            out << "room " << online->roomCode() << '\n' << std::flush;
        }
        if (online->phase() == Phase::playing) return true;
        if (online->phase() == Phase::over || online->phase() == Phase::idle) {
            err << "kelvora: the online match did not start: " << online->statusText() << '\n';
            return false;
        }
        waitForNews();
    }
    err << "kelvora: nobody came to the room within " << kStartWait.count() << " minutes\n";
    return false;
}

bool HeadlessOnline::step(double seconds, std::ostream& err) {
    OnlineController* online = controller();
    engine::FrameGate* gate = world_.frameGate();
    if (online == nullptr || gate == nullptr) {
        world_.step(seconds);
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + kFrameWait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (gate->mayRunFrame()) {
            world_.step(gate->frameSeconds());
            catchUp(*online, *gate);
            return true;
        }
        // The match ended while waiting (the relay's word): the screens go on.
        if (world_.frameGate() == nullptr) {
            world_.step(seconds);
            return true;
        }
        waitForNews();
    }
    err << "kelvora: the other device sent nothing for " << kFrameWait.count() << " seconds\n";
    return false;
}

// A phone replays a match after a rejoin at up to World::kMaxFramesPerTick
// frames a display frame: a script's frame is one of those, so that its
// taps come at a player's pace and not one every few replayed frames.
void HeadlessOnline::catchUp(OnlineController& online, engine::FrameGate& gate) {
    for (int ran = 1; ran < engine::World::kMaxFramesPerTick && online.catchingUp() && gate.mayRunFrame(); ++ran) {
        world_.step(gate.frameSeconds());
    }
}

void HeadlessOnline::waitForNews() {
    OnlineController* online = controller();
    if (online != nullptr && online->waitForNetwork(kPoll)) return;
    std::this_thread::sleep_for(kPoll);
}
