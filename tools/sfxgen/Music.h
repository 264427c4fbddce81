// The game's music: one gentle loop for the home screen and the match,
// written as assets/music/<kMusicName>.wav. It is built around a circle, so
// its end runs into its start without a seam, and sits far below the
// effects in loudness.
#pragma once

#include "tools/sfxgen/Signal.h"

inline constexpr const char* kMusicName = "meadow";
// The loop's loudness, well under the effects' (which sit near -17 dBFS).
inline constexpr double kMusicRmsDbfs = -31.0;

Signal buildMusic();
