#include "tools/sfxgen/Voices.h"

#include <algorithm>
#include <cmath>

#include "tools/sfxgen/Biquad.h"
#include "tools/sfxgen/Envelope.h"
#include "tools/sfxgen/Oscillator.h"

namespace {

Signal unitPeak(Signal signal) {
    normalisePeak(signal, 0.0);
    return signal;
}

}  // namespace

Signal pop(double fromHz, double toHz, double length) {
    Signal out(sampleCount(length));
    Oscillator tone;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = sampleTime(i);
        const double hz = glide(t, fromHz, toHz, 0.6 * length);
        const double phase = tone.advance(hz);
        // A little second harmonic keeps it from sounding like a test tone.
        out[i] = strike(t, 0.003, 0.17 * length) * (std::sin(phase) + 0.2 * std::sin(2.0 * phase));
    }
    return unitPeak(out);
}

Signal thud(const ThudShape& shape, Noise& noise) {
    Signal out(sampleCount(shape.length));
    Oscillator body;
    Biquad puff(Biquad::Shape::Bandpass, shape.puffHz, 0.8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = sampleTime(i);
        const double hz = glide(t, shape.fromHz, shape.toHz, shape.tau);
        const double phase = body.advance(hz);
        const double tone =
            std::sin(phase) + 0.7 * std::sin(2.0 * phase) + 0.4 * std::sin(3.0 * phase) + 0.2 * std::sin(4.0 * phase);
        const double impact = puff.process(noise.next()) * strike(t, 0.002, 0.4 * shape.tau);
        out[i] = strike(t, 0.003, shape.tau) * tone + shape.puff * 4.0 * impact;
    }
    // Damped over the last third: a short thud still dies away before the end.
    fadeEnds(out, 0.0, shape.length / 3.0);
    return unitPeak(out);
}

Signal crunch(double centreHz, double attack, double tau, double length, Noise& noise) {
    Signal out(sampleCount(length));
    // Two sections for a narrow band: a grainy crunch, not a hiss.
    Biquad first(Biquad::Shape::Bandpass, centreHz, 1.2);
    Biquad second(Biquad::Shape::Bandpass, centreHz, 1.2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = second.process(first.process(noise.next())) * strike(sampleTime(i), 0.0, tau);
    }
    // A long taper at the end: the crunch dies out instead of being cut off.
    fadeEnds(out, attack, 0.4 * length);
    return unitPeak(out);
}

Signal bell(double hz, double tau, double length) {
    struct Partial {
        double ratio, level, decay;
    };
    constexpr Partial kPartials[] = {
        {1.0, 1.0, 1.0}, {2.0, 0.45, 0.6}, {2.76, 0.3, 0.4}, {5.4, 0.15, 0.2}, {8.93, 0.08, 0.1},
    };
    Signal out(sampleCount(length));
    for (const Partial& partial : kPartials) {
        Oscillator tone;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = sampleTime(i);
            out[i] += partial.level * strike(t, 0.002, tau * partial.decay) * tone.sine(hz * partial.ratio);
        }
    }
    // Damped over the last third, so the ring is gone when the file ends.
    fadeEnds(out, 0.0, length / 3.0);
    return unitPeak(out);
}

Signal horn(double hz, double held, double vibrato) {
    const Adsr shape{.attack = 0.012, .decay = 0.08, .sustain = 0.6, .release = 0.05};
    Signal out(sampleCount(held + shape.release));
    Oscillator tone;
    Oscillator wobble;
    // The brightness opens with the attack, as a player's lips start to buzz.
    Biquad brightness(Biquad::Shape::Lowpass, 1200.0, 0.9);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = sampleTime(i);
        const double settled = std::clamp((t - 0.12) / 0.1, 0.0, 1.0);
        const double pitch = hz * (1.0 + vibrato * settled * wobble.sine(5.5));
        brightness.tune(glide(t, 1200.0, 3500.0, 0.04), 0.9);
        out[i] = adsr(shape, t, held) * brightness.process(tone.buzz(pitch, 1.2));
    }
    return unitPeak(out);
}

Signal cheer(double length, Noise& noise) {
    Signal out(sampleCount(length));
    Biquad low(Biquad::Shape::Bandpass, 1100.0, 0.8);
    Biquad high(Biquad::Shape::Bandpass, 2600.0, 1.2);
    // Slow random loudness: many voices rising and falling out of step.
    Biquad murmur(Biquad::Shape::Lowpass, 9.0, 0.7);
    const Adsr shape{.attack = 0.12, .decay = 0.1, .sustain = 0.8, .release = 0.2};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = sampleTime(i);
        const double sway = 0.6 + 30.0 * murmur.process(noise.next());
        const double hiss = low.process(noise.next()) + 0.6 * high.process(noise.next());
        out[i] = adsr(shape, t, length - shape.release) * sway * hiss;
    }
    return unitPeak(out);
}

Signal tick(double length, Noise& noise) {
    Signal out(sampleCount(length));
    // A band rather than everything above it: a tick, not a hiss.
    Biquad crisp(Biquad::Shape::Bandpass, 2600.0, 1.0);
    Oscillator ring;
    Oscillator knock;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = sampleTime(i);
        out[i] = crisp.process(noise.next()) * strike(t, 0.0005, 0.003) +
                 0.5 * ring.sine(2300.0) * strike(t, 0.0005, 0.004) + 0.3 * knock.sine(900.0) * strike(t, 0.001, 0.006);
    }
    return unitPeak(out);
}
