// Which of the effect channels a new effect plays on: the one piece of the
// mixer every audio backend shares, so all of them cut the same sound when
// more are asked for than there are channels.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace engine {

class EffectChannels {
public:
    // Enough for a goal, the meet before it and a launch or two at once.
    static constexpr int kCount = 4;
    static constexpr int kNone = -1;

    // Takes a channel for an effect of `priority` and remembers it there:
    // a free channel (busy(channel) is false) if there is one, otherwise the
    // one playing the lowest priority, the oldest of those, provided that
    // priority is no higher than the new one's. kNone when every channel
    // plays something more important: the new effect is dropped.
    int take(int priority, const std::function<bool(int)>& busy);

private:
    struct Slot {
        int priority = 0;
        std::uint64_t started = 0;
    };
    std::array<Slot, kCount> slots_{};
    std::uint64_t starts_ = 0;
};

}  // namespace engine
