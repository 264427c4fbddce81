/*
 * Converts between seconds and samples, and mixes, measures and shapes whole signals in place. The
 * level functions build on each other: normalisePeak takes its gain from peakOf and fromDecibels.
 */
#include "tools/sfxgen/Signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

std::size_t sampleCount(double seconds) {
    return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * kSampleRate));
}

double sampleTime(std::size_t index) {
    return static_cast<double>(index) / kSampleRate;
}

void mixInto(Signal& signal, const Signal& part, double gain, double atSeconds) {
    const std::size_t start = sampleCount(atSeconds);
    // Grows the signal with silence when the part runs past its end, and never shortens it.
    if (signal.size() < start + part.size()) signal.resize(start + part.size(), 0.0);
    for (std::size_t i = 0; i < part.size(); ++i) signal[start + i] += gain * part[i];
}

double peakOf(const Signal& signal) {
    double peak = 0.0;
    for (double sample : signal) peak = std::max(peak, std::abs(sample));
    return peak;
}

double rmsOf(const Signal& signal) {
    if (signal.empty()) return 0.0;
    double sum = 0.0;
    for (double sample : signal) sum += sample * sample;
    return std::sqrt(sum / static_cast<double>(signal.size()));
}

double fromDecibels(double dbfs) {
    // Amplitude decibels: -20 gives 0.1, and 0 gives 1.
    return std::pow(10.0, dbfs / 20.0);
}

void normalisePeak(Signal& signal, double peakDbfs) {
    const double peak = peakOf(signal);
    // Silence has no peak to scale by, so it stays as it is.
    if (peak <= 0.0) return;
    const double gain = fromDecibels(peakDbfs) / peak;
    for (double& sample : signal) sample *= gain;
}

void fadeEnds(Signal& signal, double inSeconds, double outSeconds) {
    const std::size_t size = signal.size();
    const std::size_t in = std::min(size, sampleCount(inSeconds));
    const std::size_t out = std::min(size, sampleCount(outSeconds));
    auto ramp = [](std::size_t step, std::size_t steps) {
        // Half a cosine, rising from 0 at step 0 through 0.5 halfway. A zero-length fade never
        // gets here, so steps is not zero.
        return 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(step) / static_cast<double>(steps));
    };
    for (std::size_t i = 0; i < in; ++i) signal[i] *= ramp(i, in);
    // Counts back from the end, so the last sample becomes 0.
    for (std::size_t i = 0; i < out; ++i) signal[size - 1 - i] *= ramp(i, out);
}

void saturate(Signal& signal, double drive) {
    if (drive <= 0.0) return;
    // Dividing by drive leaves quiet samples almost unchanged and holds loud ones within 1/drive:
    // at drive 2, a sample of 1 becomes about 0.48.
    for (double& sample : signal) sample = std::tanh(drive * sample) / drive;
}
