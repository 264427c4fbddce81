/*
 * Computes loudness and pitch curves as pure functions of time, so samples can be evaluated in any
 * order.
 */
#include "tools/sfxgen/Envelope.h"

#include <algorithm>
#include <cmath>

double adsr(const Adsr& shape, double t, double length) {
    if (t < 0.0) return 0.0;
    auto held = [&shape](double at) {
        if (at < shape.attack) return at / shape.attack;
        const double intoDecay = at - shape.attack;
        if (intoDecay < shape.decay) return 1.0 - (1.0 - shape.sustain) * intoDecay / shape.decay;
        return shape.sustain;
    };
    if (t < length) return held(t);
    const double intoRelease = t - length;
    if (intoRelease >= shape.release) return 0.0;
    // The release starts from the level reached at length: with attack 0.1 and length 0.05 it
    // falls from 0.5, without a jump.
    return held(length) * (1.0 - intoRelease / shape.release);
}

double strike(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

double glide(double t, double from, double to, double over) {
    const double progress = std::clamp(over > 0.0 ? t / over : 1.0, 0.0, 1.0);
    // Equal times give equal ratios: halfway from 100 to 400 is 200.
    return from * std::pow(to / from, progress);
}
