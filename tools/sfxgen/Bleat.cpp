#include "tools/sfxgen/Bleat.h"

#include <algorithm>
#include <cmath>

#include "tools/sfxgen/Biquad.h"
#include "tools/sfxgen/Envelope.h"
#include "tools/sfxgen/Oscillator.h"

namespace {

struct Formant {
    double fromHz, toHz, q, level;
};

// "b" then "aa": the formants start low, with the lips closed, and open out
// over the first few tens of milliseconds.
constexpr Formant kFormants[] = {
    {300.0, 780.0, 6.0, 1.0},
    {900.0, 1250.0, 8.0, 0.7},
    {2400.0, 2650.0, 10.0, 0.3},
};
constexpr double kOpening = 0.06;

}  // namespace

// The call starts a little above its note and falls through it.
constexpr double kStartAbove = 1.1;
constexpr double kVibratoHz = 5.5;
constexpr double kVibratoDepth = 0.03;

Signal bleat(const BleatShape& shape, Noise& noise) {
    const Adsr envelope{.attack = 0.025, .decay = 0.08, .sustain = 0.8, .release = 0.1};
    const double held = std::max(0.0, shape.length - envelope.release);
    Signal out(sampleCount(shape.length));
    Oscillator voice;
    Oscillator vibrato;
    Oscillator quaver;
    // Slow random wander of the pitch, as no voice holds a note exactly.
    Biquad jitter(Biquad::Shape::Lowpass, 12.0, 0.7);
    Biquad filters[] = {
        {Biquad::Shape::Bandpass, kFormants[0].fromHz, kFormants[0].q},
        {Biquad::Shape::Bandpass, kFormants[1].fromHz, kFormants[1].q},
        {Biquad::Shape::Bandpass, kFormants[2].fromHz, kFormants[2].q},
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = sampleTime(i);
        const double contour =
            glide(t, shape.pitch * kStartAbove, shape.pitch * kStartAbove * shape.fall, shape.length);
        const double shake = quaver.sine(shape.quaver);
        // The vibrato grows in once the call has opened.
        const double swell = std::min(1.0, t / (2.0 * kOpening));
        const double wander = 1.0 + swell * kVibratoDepth * vibrato.sine(kVibratoHz) + 0.1 * shape.quaverDepth * shake +
                              0.3 * jitter.process(noise.next());
        const double source = voice.buzz(contour * wander, shape.tilt);
        double voiced = 0.0;
        for (std::size_t f = 0; f < std::size(kFormants); ++f) {
            const Formant& formant = kFormants[f];
            filters[f].tune(glide(t, formant.fromHz, formant.toHz, kOpening), formant.q);
            voiced += formant.level * filters[f].process(source);
        }
        const double wobble = 1.0 - shape.quaverDepth * (0.5 + 0.5 * shake);
        out[i] = adsr(envelope, t, held) * wobble * voiced;
    }
    normalisePeak(out, 0.0);
    return out;
}
