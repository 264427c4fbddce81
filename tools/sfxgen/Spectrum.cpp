/*
 * Measures how much of a signal's power lies in a frequency band. The samples fill complex bins
 * padded with zeros, an in-place Fourier transform turns them into a spectrum, and the band's
 * power is divided by the total.
 */
#include "tools/sfxgen/Spectrum.h"

#include <complex>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using Bins = std::vector<std::complex<double>>;

// In-place iterative radix-2 transform; bins.size() is a power of two.
void transform(Bins& bins) {
    const std::size_t n = bins.size();
    // Bit-reversed order lets the passes below work in place and end in natural order. j counts
    // with its bits mirrored: for n = 8 it runs 4, 2, 6, 1, 5, 3, 7. Testing i < j swaps each pair
    // once, not back again.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(bins[i], bins[j]);
    }
    for (std::size_t width = 2; width <= n; width <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(width));
        for (std::size_t start = 0; start < n; start += width) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < width / 2; ++k) {
                const std::complex<double> even = bins[start + k];
                const std::complex<double> odd = w * bins[start + k + width / 2];
                bins[start + k] = even + odd;
                bins[start + k + width / 2] = even - odd;
                w *= turn;
            }
        }
    }
}

}  // namespace

double bandEnergyShare(const Signal& signal, double lowHz, double highHz) {
    std::size_t n = 1;
    while (n < signal.size()) n <<= 1;
    Bins bins(n);
    for (std::size_t i = 0; i < signal.size(); ++i) bins[i] = signal[i];
    transform(bins);
    double total = 0.0;
    double inBand = 0.0;
    // Up to the Nyquist bin; the upper half mirrors it.
    for (std::size_t k = 1; k <= n / 2; ++k) {
        // Bins lie kSampleRate / n apart: about 0.67 Hz for n = 65536. Bin 0, the constant offset,
        // is not counted.
        const double hz = static_cast<double>(k) * kSampleRate / static_cast<double>(n);
        const double power = std::norm(bins[k]);
        total += power;
        if (hz >= lowHz && hz <= highHz) inBand += power;
    }
    // A silent or empty signal has no power to divide by.
    return total > 0.0 ? inBand / total : 0.0;
}
