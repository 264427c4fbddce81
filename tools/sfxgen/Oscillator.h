// A phase accumulator, so a voice can change its frequency every sample
// (glides, vibrato) without jumps in the waveform.
#pragma once

class Oscillator {
public:
    explicit Oscillator(double startPhase = 0.0) : phase_(startPhase) {}

    // Advances by one sample at `frequency` Hz; returns the phase before the
    // step, in radians, wrapped to [0, 2 pi).
    double advance(double frequency);

    double sine(double frequency);

    // Harmonics 1..n of the fundamental with amplitudes 1/n^tilt, stopping
    // below Nyquist: a band-limited buzz, the raw voice a filter shapes.
    double buzz(double frequency, double tilt);

private:
    double phase_;
};
