// A second-order filter section (the usual audio cookbook shapes), whose
// frequency may move while it runs: the bleat's formants glide with the mouth.
#pragma once

class Biquad {
public:
    enum class Shape { Lowpass, Highpass, Bandpass };

    Biquad(Shape shape, double frequency, double q);

    // Recomputes the coefficients, keeping the filter's memory.
    void tune(double frequency, double q);
    double process(double input);

private:
    Shape shape_;
    double b0_ = 0.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};
