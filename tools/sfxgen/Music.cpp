#include "tools/sfxgen/Music.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "tools/sfxgen/Envelope.h"
#include "tools/sfxgen/Oscillator.h"

namespace {

constexpr double kBeat = 0.6;  // 100 beats a minute
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 8;
constexpr double kLoopSeconds = kBeat * kBeatsPerBar * kBars;

double hzOf(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

struct Note {
    int pitch;  // MIDI note number; kRest for none
    double beats;
};
constexpr int kRest = -1;

// The tune over C, Am, F, G, C, Am, Dm-G, C.
constexpr Note kTune[] = {
    {76, 1}, {79, 1},    {81, 1}, {79, 1},  // C
    {76, 2}, {72, 1},    {74, 1},           // Am
    {72, 1}, {69, 1},    {72, 1}, {77, 1},  // F
    {76, 2}, {74, 2},                       // G
    {76, 1}, {79, 1},    {84, 1}, {83, 1},  // C
    {81, 2}, {79, 1},    {76, 1},           // Am
    {77, 1}, {76, 1},    {74, 1}, {71, 1},  // Dm, G
    {72, 3}, {kRest, 1},                    // C
};

// Each half bar's chord as root, third and fifth (MIDI, the octave above
// middle C's).
struct Chord {
    int root, third, fifth;
};
constexpr Chord kC{60, 64, 67}, kAm{57, 60, 64}, kF{53, 57, 60}, kG{55, 59, 62}, kDm{50, 53, 57};
constexpr Chord kHalfBars[kBars * 2] = {kC, kC, kAm, kAm, kF, kF, kG, kG, kC, kC, kAm, kAm, kDm, kG, kC, kC};

// Adds part at `atSeconds`, carrying whatever runs past the loop's end
// round to its start: what rings over the seam is heard after it.
void mixAround(Signal& loop, const Signal& part, double gain, double atSeconds) {
    const std::size_t start = sampleCount(atSeconds);
    for (std::size_t i = 0; i < part.size(); ++i) loop[(start + i) % loop.size()] += gain * part[i];
}

// A soft flute-like voice: a few harmonics, a slow attack and a vibrato
// that grows in.
Signal flute(double hz, double held) {
    const Adsr shape{.attack = 0.05, .decay = 0.2, .sustain = 0.7, .release = 0.2};
    Signal out(sampleCount(held + shape.release));
    Oscillator tone;
    Oscillator vibrato;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = sampleTime(i);
        const double depth = 0.004 * std::min(1.0, t / 0.4);
        const double phase = tone.advance(hz * (1.0 + depth * vibrato.sine(5.0)));
        out[i] = adsr(shape, t, held) * (std::sin(phase) + 0.25 * std::sin(2.0 * phase) + 0.08 * std::sin(3.0 * phase));
    }
    return out;
}

// A plucked, woody note for the chords and the bass.
Signal pluck(double hz, double tau, double length) {
    Signal out(sampleCount(length));
    Oscillator tone;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = sampleTime(i);
        const double phase = tone.advance(hz);
        const double body = std::sin(phase) + 0.35 * std::sin(2.0 * phase) * std::exp(-t / (0.3 * tau)) +
                            0.15 * std::sin(3.0 * phase) * std::exp(-t / (0.2 * tau));
        out[i] = strike(t, 0.004, tau) * body;
    }
    fadeEnds(out, 0.0, length / 4.0);
    return out;
}

void addTune(Signal& loop) {
    double at = 0.0;
    for (const Note& note : kTune) {
        const double seconds = note.beats * kBeat;
        if (note.pitch != kRest) mixAround(loop, flute(hzOf(note.pitch), 0.85 * seconds), 0.5, at);
        at += seconds;
    }
}

void addChords(Signal& loop) {
    const double half = kBeat * kBeatsPerBar / 2.0;
    for (std::size_t h = 0; h < std::size(kHalfBars); ++h) {
        const Chord& chord = kHalfBars[h];
        const double start = static_cast<double>(h) * half;
        // Root, fifth, the third an octave up, fifth: eighth notes.
        const int pattern[] = {chord.root, chord.fifth, chord.third + 12, chord.fifth};
        for (std::size_t k = 0; k < std::size(pattern); ++k) {
            mixAround(loop, pluck(hzOf(pattern[k]), 0.25, 0.9), 0.28, start + static_cast<double>(k) * kBeat / 2.0);
        }
        mixAround(loop, pluck(hzOf(chord.root - 12), 0.5, 1.4), 0.45, start);
    }
}

}  // namespace

Signal buildMusic() {
    Signal loop(sampleCount(kLoopSeconds), 0.0);
    addTune(loop);
    addChords(loop);
    const double gain = fromDecibels(kMusicRmsDbfs) / rmsOf(loop);
    for (double& sample : loop) sample *= gain;
    return loop;
}
