/*
 * Generates tones from one running phase. Both sine and buzz step it through advance, so every
 * call to either moves the oscillator on by one sample.
 */
#include "tools/sfxgen/Oscillator.h"

#include <cmath>
#include <numbers>

#include "tools/sfxgen/Signal.h"

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Harmonics stop well below Nyquist so that nothing folds back audibly.
constexpr double kHighestHarmonic = 0.4 * kSampleRate;
}  // namespace

double Oscillator::advance(double frequency) {
    const double before = phase_;
    phase_ += kTwoPi * frequency / kSampleRate;
    // Whole turns can be dropped because buzz multiplies the phase by whole numbers only.
    phase_ -= kTwoPi * std::floor(phase_ / kTwoPi);
    return before;
}

double Oscillator::sine(double frequency) {
    return std::sin(advance(frequency));
}

double Oscillator::buzz(double frequency, double tilt) {
    const double phase = advance(frequency);
    double sum = 0.0;
    // Needs a frequency above zero, or the limit is never reached.
    for (int n = 1; n * frequency < kHighestHarmonic; ++n) {
        sum += std::sin(n * phase) / std::pow(static_cast<double>(n), tilt);
    }
    return sum;
}
