// The sound sources the effects are mixed from. Each returns a signal whose
// peak is 1, so the effects' mixing gains read as relative levels.
#pragma once

#include "tools/sfxgen/Noise.h"
#include "tools/sfxgen/Signal.h"

// A bubble-like pop: a sine whose pitch rises quickly as it dies away.
Signal pop(double fromHz, double toHz, double length);

// A soft body meeting another: a knock whose pitch sinks as it settles, and
// a woolly puff of noise. Small speakers play nothing of a real thud's low
// body, so its weight is carried by the knock's harmonics and the puff.
struct ThudShape {
    double fromHz = 300.0;  // the knock's pitch drops as the impact settles
    double toHz = 170.0;
    double tau = 0.05;       // decay time constant of the knock, seconds
    double puff = 0.5;       // level of the noise of the impact
    double puffHz = 1000.0;  // centre of the puff's band
    double length = 0.3;
};
Signal thud(const ThudShape& shape, Noise& noise);

// A crunch under a heavy impact: a band of noise that swells and dies away.
Signal crunch(double centreHz, double attack, double tau, double length, Noise& noise);

// A struck bar: a few inharmonic partials, the higher ones dying sooner.
Signal bell(double hz, double tau, double length);

// One brassy note held for `held` seconds, with `vibrato` (relative pitch
// depth) once it has settled.
Signal horn(double hz, double held, double vibrato);

// A small crowd's cheer: bands of noise moving in loudness at random.
Signal cheer(double length, Noise& noise);

// A short bright tick, as of a switch.
Signal tick(double length, Noise& noise);
