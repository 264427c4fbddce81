// The clock of an online match played by deterministic lockstep: both devices
// run the whole simulation, and only taps cross the network, each with the
// frame it plays at. The clock decides when the next frame may run and which
// taps it plays, the same on both devices.
//
// A tap made while frame f is next plays at f + delay on both devices, so the
// other device has `delay` frames to hear of it. Each side also says up to
// which frame its taps are all given ("no tap up to frame F"); a device runs
// frame f only once both sides have said so for f. The delay may grow during
// a match, never shrink: a side that keeps waiting for the other proposes a
// larger one from a tap frame that neither side has reached, so both apply it
// from the same frame (see growDelay()).
//
// Plain state, no sockets and no wall clock: the caller carries what it
// returns to the other side (in order) and feeds in what arrives.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/net/InputDelay.h"

namespace engine::net {

// A tap of one side that plays at `frame`.
struct LockstepTap {
    std::int64_t frame = 0;
    int side = 1;
    int lane = 0;
    friend bool operator==(const LockstepTap&, const LockstepTap&) = default;
};

// The delay is `frames` for every tap made from tap frame `from` on.
struct DelayChange {
    std::int64_t from = 0;
    int frames = 0;
    friend bool operator==(const DelayChange&, const DelayChange&) = default;
};

class LockstepClock {
public:
    static constexpr int kMinDelay = kMinInputDelay;
    static constexpr int kMaxDelay = kMaxInputDelay;
    static constexpr int kSides = 2;

    // `localSide` is 1 or 2; `delay` is clamped to kMinDelay..kMaxDelay; the
    // match's first frame is `startFrame`.
    LockstepClock(int localSide, int delay, std::int64_t startFrame = 0);
    // The clock of a match replayed from frame 0 after a rejoin, at the
    // delay the match has reached: the relay's log comes in through
    // logged() and closedThrough(). The delay may have grown since the
    // start, so only the frames before kMinDelay are free of taps unsaid.
    static LockstepClock replay(int localSide, int delay);

    int localSide() const { return localSide_; }
    // The frame that runs next.
    std::int64_t frame() const { return frame_; }
    // The delay of a tap made now.
    int delay() const { return delayAt(frame_); }

    // A tap of this device, made now: it plays at frame() + delay(), or
    // just past the frames this side closed before a rejoin. Send it.
    LockstepTap tap(int lane);
    // Up to which frame every tap of this side is given: send it as "no tap
    // up to frame F" after the taps.
    std::int64_t localThrough() const;

    // A tap of the other side. Refused (false) when it is for a frame the
    // other side already said was free of taps, or for this side.
    bool receive(const LockstepTap& tap);
    // The other side's "no tap up to frame F"; an older one changes nothing.
    void remoteThrough(std::int64_t frame);
    std::int64_t remoteThrough() const { return remoteThrough_; }

    // A tap of either side from the relay's log. Refused (false) when its
    // side had closed that frame already.
    bool logged(const LockstepTap& tap);
    // A side's logged "no tap up to frame F": the other side's is
    // remoteThrough(); this side's holds the taps this device makes from
    // now on past it, as the relay and the other device closed those frames.
    void closedThrough(int side, std::int64_t frame);

    // Proposes a delay of `frames` (more than the current one, at most
    // kMaxDelay) from the first tap frame whose "no tap" the other side
    // cannot yet have used: send it before the next "no tap". None when the
    // delay cannot grow.
    std::optional<DelayChange> growDelay(int frames);
    // The other side's proposal; where this side plans a larger delay, the
    // larger holds. Refused (false) when it reaches back to a frame this side
    // may have tapped in already, or is out of kMinDelay..kMaxDelay.
    bool receiveDelay(const DelayChange& change);

    // Whether both sides have given every tap of frame().
    bool canRun() const;
    // The taps frame() plays, side 1's then side 2's, each side's in the
    // order it made them, and moves on to the next frame. Call only when
    // canRun().
    std::vector<LockstepTap> advance();

private:
    int delayAt(std::int64_t tapFrame) const;
    int otherSide() const { return kSides + 1 - localSide_; }

    int localSide_;
    std::int64_t frame_;
    // The other side's "no tap up to"; this side's follows from the frame
    // and the delay.
    std::int64_t remoteThrough_;
    // This side's frames closed before a rejoin, from the relay's log.
    std::int64_t localClosed_ = -1;
    // Taps not yet played, in the order each side made them.
    std::vector<LockstepTap> pending_;
    // The delay from each change on, oldest first; the first is the start's.
    std::vector<DelayChange> delays_;
};

}  // namespace engine::net
