// The game's sound effects, in the order of the audio manager's clip
// list (the index is the position). assets/sounds/<name>.wav is each one as
// written by kelvora_sfxgen.
#pragma once

#include <string>
#include <vector>

#include "tools/sfxgen/Signal.h"

struct SoundEffect {
    std::string name;
    Signal samples;
};

// Every effect's loudest sample, in dBFS.
inline constexpr double kEffectPeakDbfs = -3.0;

std::vector<SoundEffect> buildSoundEffects();
