/*
 * Filters a signal one sample at a time with a second-order recursive section. tune turns
 * frequency and Q into five coefficients, and process weighs the new input against the last two
 * inputs and outputs. Because tune leaves those four remembered values alone, it can run between
 * samples without a restart.
 */
#include "tools/sfxgen/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/sfxgen/Signal.h"

Biquad::Biquad(Shape shape, double frequency, double q) : shape_(shape) {
    tune(frequency, q);
}

void Biquad::tune(double frequency, double q) {
    // Kept clear of 0 Hz and of Nyquist, where the coefficients degenerate.
    const double f = std::clamp(frequency, 10.0, 0.45 * kSampleRate);
    const double w = 2.0 * std::numbers::pi * f / kSampleRate;
    const double cosw = std::cos(w);
    // The floor on q keeps this division finite when q is zero.
    const double alpha = std::sin(w) / (2.0 * std::max(q, 0.05));
    const double a0 = 1.0 + alpha;
    switch (shape_) {
        case Shape::Lowpass:
            b0_ = (1.0 - cosw) / 2.0;
            b1_ = 1.0 - cosw;
            b2_ = b0_;
            break;
        case Shape::Highpass:
            b0_ = (1.0 + cosw) / 2.0;
            b1_ = -(1.0 + cosw);
            b2_ = b0_;
            break;
        case Shape::Bandpass:  // unit gain at the centre frequency
            b0_ = alpha;
            b1_ = 0.0;
            b2_ = -alpha;
            break;
    }
    // Dividing by a0 once here spares process a division per sample.
    b0_ /= a0;
    b1_ /= a0;
    b2_ /= a0;
    a1_ = -2.0 * cosw / a0;
    a2_ = (1.0 - alpha) / a0;
}

double Biquad::process(double input) {
    const double output = b0_ * input + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = input;
    y2_ = y1_;
    y1_ = output;
    return output;
}
