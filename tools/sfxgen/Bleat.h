// A sheep's "baa": a buzzing voice through three moving formants, with the
// quaver of a bleat and a little breath.
#pragma once

#include "tools/sfxgen/Noise.h"
#include "tools/sfxgen/Signal.h"

struct BleatShape {
    double pitch = 400.0;  // Hz, the held part of the call
    double length = 0.4;   // seconds, release included
    double quaver = 22.0;  // Hz of the bleat's fast loudness wobble
    double quaverDepth = 0.35;
    double tilt = 1.0;     // harmonic roll-off: higher is softer and duller
    double breath = 0.04;  // level of breath noise
};

// Peak 1, like the other voices.
Signal bleat(const BleatShape& shape, Noise& noise);
