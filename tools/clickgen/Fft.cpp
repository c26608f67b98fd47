/*
 * Computes an in-place radix-2 FFT: a bit-reversal reordering followed by butterfly passes whose
 * span doubles from 2 to n. The size must be a power of two. The inverse only flips the twiddle
 * sign and does not divide by n.
 */
#include "Fft.h"

#include <utility>

#include "DetMath.h"

namespace clickgen
{
    void fft (std::vector<std::complex<double>>& data, bool inverse)
    {
        const size_t n = data.size();

        // Steps j through the bit-reversed counting sequence. Swapping only when i < j exchanges
        // each pair once.
        for (size_t i = 1, j = 0; i < n; ++i)
        {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;

            if (i < j)
                std::swap (data[i], data[j]);
        }

        for (size_t length = 2; length <= n; length <<= 1)
        {
            const double angle = (inverse ? 2.0 : -2.0) * pi / (double) length;
            for (size_t k = 0; k < length / 2; ++k)
            {
                const std::complex<double> w (detCos (angle * (double) k), detSin (angle * (double) k));
                for (size_t start = 0; start < n; start += length)
                {
                    const auto a = data[start + k];
                    const auto b = data[start + k + length / 2] * w;
                    data[start + k] = a + b;
                    data[start + k + length / 2] = a - b;
                }
            }
        }
    }
}
