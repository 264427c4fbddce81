// A mono signal at the generator's one sample rate, as doubles in [-1, 1],
// and the few operations every effect shares.
#pragma once

#include <cstddef>
#include <vector>

inline constexpr int kSampleRate = 44100;

using Signal = std::vector<double>;

std::size_t sampleCount(double seconds);
double sampleTime(std::size_t index);

// Adds part into signal, starting at atSeconds; signal grows to fit.
void mixInto(Signal& signal, const Signal& part, double gain, double atSeconds = 0.0);

double peakOf(const Signal& signal);
double rmsOf(const Signal& signal);
double fromDecibels(double dbfs);

// Scales the whole signal so its largest sample sits at peakDbfs.
void normalisePeak(Signal& signal, double peakDbfs);

// Raised-cosine ramps at both ends, so playback starts and stops at silence.
void fadeEnds(Signal& signal, double inSeconds, double outSeconds);

// tanh saturation, scaled to keep small samples as they are: it rounds off the
// loudest moments, so a sound with a sharp peak gains loudness once it is
// normalised.
void saturate(Signal& signal, double drive);
