// How many frames after a tap both devices play it, from the measured round
// trip between them. The relay picks it for a room's start; a client may use
// the same rule to judge whether the delay must grow.
#pragma once

namespace engine::net {

// Online play steps at this rate of game time whatever the display does.
inline constexpr int kLockstepFps = 60;
inline constexpr int kMinInputDelay = 2;
inline constexpr int kMaxInputDelay = 12;

// A tap must reach the other device within the delay: half the round trip
// between the two devices, in frames rounded up, plus one frame for the
// receiver to be mid-step when it lands. A round trip that is no number or
// below zero counts as none.
int inputDelayFrames(double roundTripMs);

}  // namespace engine::net
