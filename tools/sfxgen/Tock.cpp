#include "tools/sfxgen/Tock.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "tools/sfxgen/Biquad.h"
#include "tools/sfxgen/Envelope.h"
#include "tools/sfxgen/Oscillator.h"

namespace {

// A hollow block rings at a low fundamental with a weak, inharmonic second
// mode; the pitch sags a little as the knock settles.
constexpr double kStartHz = 520.0;
constexpr double kSettledHz = 430.0;
constexpr double kSecondMode = 2.76;
constexpr double kSecondModeLevel = 0.25;
constexpr double kAttack = 0.002;
constexpr double kTau = 0.022;
// A breath of filtered noise at the strike, so it reads as touched wood
// rather than as a beep.
constexpr double kKnockHz = 1100.0;
constexpr double kKnockLevel = 0.35;
// Rounds off the top: the launch is bright, this is not.
constexpr double kMuffleHz = 1800.0;

}  // namespace

Signal tock(double length, Noise& noise) {
    Signal out(sampleCount(length));
    Oscillator body;
    Oscillator mode;
    Biquad knock(Biquad::Shape::Bandpass, kKnockHz, 1.2);
    Biquad muffle(Biquad::Shape::Lowpass, kMuffleHz, 0.707);
    double peak = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = sampleTime(i);
        const double hz = glide(t, kStartHz, kSettledHz, 3.0 * kTau);
        const double tone = body.sine(hz) + kSecondModeLevel * std::exp(-t / kTau) * mode.sine(kSecondMode * hz);
        const double strikeNoise = kKnockLevel * knock.process(noise.next()) * strike(t, 0.001, 0.3 * kTau);
        out[i] = muffle.process(strike(t, kAttack, kTau) * tone + strikeNoise);
        peak = std::max(peak, std::abs(out[i]));
    }
    if (peak > 0.0) {
        for (double& sample : out) sample /= peak;
    }
    return out;
}
