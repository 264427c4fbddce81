#include "engine/net/InputDelay.h"

#include <algorithm>
#include <cmath>

namespace engine::net {

int inputDelayFrames(double roundTripMs) {
    if (!(roundTripMs > 0.0)) return kMinInputDelay;
    const double frameMs = 1000.0 / kLockstepFps;
    // Past the largest delay the exact count no longer matters (and a huge
    // value would not fit an int).
    const double oneWayFrames = std::min(roundTripMs / 2.0 / frameMs, double(kMaxInputDelay));
    const int frames = static_cast<int>(std::ceil(oneWayFrames)) + 1;
    return std::clamp(frames, kMinInputDelay, kMaxInputDelay);
}

}  // namespace engine::net
