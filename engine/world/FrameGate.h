// What holds a world to frames of fixed length that may have to wait: a
// lockstep match, whose next frame runs only once both devices' inputs for
// it are in. Installed with World::setFrameGate(); while one is, tick()
// runs frames of exactly frameSeconds() of real time, as many as the
// display's time allows and the gate lets through, and renders once.
//
// Ownership and call order: the world keeps a plain pointer; whoever
// installs the gate removes it (setFrameGate(nullptr)) before it goes, and
// may do so from within a frame (the match ended), after which the rest of
// the tick runs as an ordinary frame would.
#pragma once

#include <cstdint>

namespace engine {

class FrameGate {
public:
    virtual ~FrameGate() = default;

    // The real and game time of one frame.
    virtual double frameSeconds() const = 0;
    // Whether the next frame may run now. Called before each frame the
    // tick would run, so it may do the network's pending I/O first.
    virtual bool mayRunFrame() = 0;
    // Frames that may run at once beyond those the display's time is due,
    // to catch up with the other device (after a stall, or a rejoin that
    // replays a match from its start). 0 paces by the display only.
    virtual std::int64_t framesBehind() const { return 0; }
};

}  // namespace engine
