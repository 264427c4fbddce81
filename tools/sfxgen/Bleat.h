// A sheep's "baa": a buzzing voice through three moving formants, its pitch
// falling through the call and shaken by the bleat's fast quaver, with a
// slower vibrato over it. No noise reaches the voice: it carries no hiss.
#pragma once

#include "tools/sfxgen/Noise.h"
#include "tools/sfxgen/Signal.h"

struct BleatShape {
    double pitch = 400.0;       // Hz, the held part of the call
    double length = 0.4;        // seconds, release included
    double quaver = 22.0;       // Hz of the bleat's fast loudness wobble
    double quaverDepth = 0.35;  // of the loudness; the pitch shakes a tenth as far
    double tilt = 1.0;          // harmonic roll-off: higher is softer and duller
    // How far the pitch falls from the call's start to its end, as a ratio
    // (above 1: it rises instead).
    double fall = 0.82;
};

// Peak 1, like the other voices.
Signal bleat(const BleatShape& shape, Noise& noise);
