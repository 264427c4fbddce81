// The sound sources the effects are mixed from. Each returns a signal whose
// peak is 1, so the effects' mixing gains read as relative levels.
#pragma once

#include "tools/sfxgen/Noise.h"
#include "tools/sfxgen/Signal.h"

// A bubble-like pop: a sine whose pitch rises quickly as it dies away.
Signal pop(double fromHz, double toHz, double length);

struct ThudShape {
    double fromHz = 140.0;  // the body's pitch drops as the impact settles
    double toHz = 55.0;
    double tau = 0.08;   // decay time constant of the body, seconds
    double thump = 0.6;  // level of the muffled noise of the impact
    double thumpCutoff = 320.0;
    double length = 0.3;
};
Signal thud(const ThudShape& shape, Noise& noise);

// Low, slowly swelling and fading noise under a heavy impact.
Signal rumble(double cutoffHz, double attack, double tau, double length, Noise& noise);

// A struck bar: a few inharmonic partials, the higher ones dying sooner.
Signal bell(double hz, double tau, double length);

// One brassy note held for `held` seconds, with `vibrato` (relative pitch
// depth) once it has settled.
Signal horn(double hz, double held, double vibrato);

// A small crowd's cheer: bands of noise moving in loudness at random.
Signal cheer(double length, Noise& noise);

// A short bright tick, as of a switch.
Signal tick(double length, Noise& noise);
