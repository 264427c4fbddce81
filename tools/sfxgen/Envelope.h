// Amplitude shapes over time (seconds from the start of a voice).
#pragma once

struct Adsr {
    double attack = 0.005;
    double decay = 0.05;
    double sustain = 0.7;
    double release = 0.05;
};

// The envelope of a note held for `length` seconds, released after it;
// zero once the release is over.
double adsr(const Adsr& shape, double t, double length);

// A linear rise over `attack`, then an exponential fall with time constant tau.
double strike(double t, double attack, double tau);

// Frequency moving from `from` to `to` over `over` seconds on an exponential
// (musical) curve, then holding.
double glide(double t, double from, double to, double over);
