// The frame loop's clock: what the modules it steps read of the current
// frame. Only the loop that owns it writes it, once at the start of a frame.
#pragma once

#include <cstdint>

namespace engine {

struct FrameClock {
    // Frames begun so far; during a frame, that frame's number (from 1).
    std::uint64_t frameCount = 0;
    // This frame's duration: the real frame time times the time scale.
    double deltaTime = 0.0;
    double unscaledDeltaTime = 0.0;
    // Sum of all frame durations: the clock timed routines wait on.
    double gameTime = 0.0;
    double realTime = 0.0;
};

}  // namespace engine
