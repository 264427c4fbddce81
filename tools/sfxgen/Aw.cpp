#include "tools/sfxgen/Aw.h"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "tools/sfxgen/Biquad.h"
#include "tools/sfxgen/Envelope.h"
#include "tools/sfxgen/Oscillator.h"

namespace {

// The two notes, a minor third apart (G4 then E4), the second sagging a
// further semitone and a half by its end.
constexpr double kFirstHz = 392.0;
constexpr double kSecondHz = 329.6;
constexpr double kSagHz = 285.0;
constexpr double kFirstLength = 0.2;
constexpr double kLength = 0.6;
// Between the notes the voice slides rather than steps, as a sigh does.
constexpr double kSlide = 0.05;

// An "aw": an open back vowel, its first two formants close together.
struct Formant {
    double hz, q, level;
};
constexpr Formant kFormants[] = {{650.0, 5.0, 1.0}, {1000.0, 7.0, 0.6}, {2600.0, 10.0, 0.15}};

double pitchAt(double t) {
    if (t < kFirstLength) return glide(t, kFirstHz * 1.02, kFirstHz, 0.04);
    const double second = t - kFirstLength;
    if (second < kSlide) return glide(second, kFirstHz, kSecondHz, kSlide);
    return glide(second - kSlide, kSecondHz, kSagHz, kLength - kFirstLength - kSlide);
}

// Each note swells and eases; the second is longer and fades to nothing.
double loudnessAt(double t) {
    const Adsr first{.attack = 0.03, .decay = 0.06, .sustain = 0.75, .release = 0.05};
    const Adsr second{.attack = 0.04, .decay = 0.1, .sustain = 0.7, .release = 0.22};
    const double secondLength = kLength - kFirstLength - second.release;
    return adsr(first, t, kFirstLength - first.release) + adsr(second, t - kFirstLength + 0.02, secondLength);
}

}  // namespace

Signal aw() {
    Signal out(sampleCount(kLength));
    Oscillator voice;
    Oscillator vibrato;
    Biquad filters[] = {
        {Biquad::Shape::Bandpass, kFormants[0].hz, kFormants[0].q},
        {Biquad::Shape::Bandpass, kFormants[1].hz, kFormants[1].q},
        {Biquad::Shape::Bandpass, kFormants[2].hz, kFormants[2].q},
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = sampleTime(i);
        // A slow, small vibrato: a voice, not an oscillator.
        const double source = voice.buzz(pitchAt(t) * (1.0 + 0.012 * vibrato.sine(5.0)), 1.3);
        double voiced = 0.0;
        for (std::size_t f = 0; f < std::size(kFormants); ++f)
            voiced += kFormants[f].level * filters[f].process(source);
        out[i] = loudnessAt(t) * voiced;
    }
    normalisePeak(out, 0.0);
    return out;
}
