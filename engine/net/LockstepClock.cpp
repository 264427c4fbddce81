#include "engine/net/LockstepClock.h"

#include <algorithm>

namespace engine::net {

LockstepClock::LockstepClock(int localSide, int delay, std::int64_t startFrame)
    : localSide_(localSide == 2 ? 2 : 1), frame_(startFrame) {
    const int frames = std::clamp(delay, kMinDelay, kMaxDelay);
    delays_.push_back({startFrame, frames});
    // Nobody taps before the start, and a tap made at the start plays
    // `delay` frames later: the first frames are free of taps on both sides
    // without a word.
    remoteThrough_ = startFrame + frames - 1;
}

LockstepClock LockstepClock::replay(int localSide, int delay) {
    LockstepClock clock(localSide, delay, 0);
    clock.remoteThrough_ = kMinDelay - 1;
    return clock;
}

int LockstepClock::delayAt(std::int64_t tapFrame) const {
    // Two proposals may cross: the larger delay holds from each one's frame,
    // so the delay never shrinks and both sides compute the same one.
    int frames = delays_.front().frames;
    for (const DelayChange& change : delays_) {
        if (change.from <= tapFrame) frames = std::max(frames, change.frames);
    }
    return frames;
}

LockstepTap LockstepClock::tap(int lane) {
    const LockstepTap made{std::max(frame_ + delay(), localClosed_ + 1), localSide_, lane};
    pending_.push_back(made);
    return made;
}

std::int64_t LockstepClock::localThrough() const {
    // Every later tap plays after this frame, as the delay never shrinks.
    return std::max(frame_ + delay() - 1, localClosed_);
}

bool LockstepClock::receive(const LockstepTap& tap) {
    if (tap.side != otherSide() || tap.frame <= remoteThrough_) return false;
    pending_.push_back(tap);
    return true;
}

void LockstepClock::remoteThrough(std::int64_t frame) {
    remoteThrough_ = std::max(remoteThrough_, frame);
}

bool LockstepClock::logged(const LockstepTap& tap) {
    if (tap.side != localSide_) return receive(tap);
    if (tap.frame <= localClosed_) return false;
    pending_.push_back(tap);
    return true;
}

void LockstepClock::closedThrough(int side, std::int64_t frame) {
    if (side != localSide_) return remoteThrough(frame);
    localClosed_ = std::max(localClosed_, frame);
}

std::optional<DelayChange> LockstepClock::growDelay(int frames) {
    int planned = delays_.front().frames;
    for (const DelayChange& change : delays_) planned = std::max(planned, change.frames);
    if (frames <= planned || frames > kMaxDelay) return std::nullopt;
    // The other side may already run every frame this side said was free of
    // taps, and one more as its next; from the frame after, it cannot have
    // made a tap yet, so it can take the change as it is.
    const DelayChange change{localThrough() + 2, frames};
    delays_.push_back(change);
    return change;
}

bool LockstepClock::receiveDelay(const DelayChange& change) {
    if (change.from <= frame_ || change.frames < kMinDelay || change.frames > kMaxDelay) return false;
    // One that asks for less than this side plans already changes nothing.
    delays_.push_back(change);
    return true;
}

bool LockstepClock::canRun() const {
    return remoteThrough_ >= frame_;
}

std::vector<LockstepTap> LockstepClock::advance() {
    std::vector<LockstepTap> now;
    for (int side = 1; side <= kSides; ++side) {
        for (const LockstepTap& tap : pending_) {
            if (tap.frame == frame_ && tap.side == side) now.push_back(tap);
        }
    }
    std::erase_if(pending_, [this](const LockstepTap& tap) { return tap.frame == frame_; });
    ++frame_;
    return now;
}

}  // namespace engine::net
