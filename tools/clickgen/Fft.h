#pragma once

#include <complex>
#include <vector>

namespace clickgen
{
    // In-place radix-2 FFT; the size must be a power of two.
    void fft (std::vector<std::complex<double>>& data, bool inverse);
}
