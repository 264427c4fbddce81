// Where a signal's energy lies in frequency: what decides whether an effect
// is heard at all on a phone's or a laptop's small speaker, which plays
// little below 300 Hz.
#pragma once

#include "tools/sfxgen/Signal.h"

// The share (0..1) of the signal's energy between lowHz and highHz, from one
// power spectrum of the whole signal (zero-padded to a power of two).
double bandEnergyShare(const Signal& signal, double lowHz, double highHz);
