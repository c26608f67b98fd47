/*
 * Computes the crossover's cascade coefficients and runs split()'s arithmetic for a stereo pair in
 * two-lane double vectors. setSampleRate must run before splitting, since cA and cB start at 0 and
 * pass nothing. splitStereo loads both channels' states into the lanes (left in lane 0, right in
 * lane 1), processes the block, then stores them back, so blocks can alternate with per-sample
 * split() calls.
 */
#include "Crossover.h"

#include <cmath>

namespace wexla
{
namespace
{
    double cascadeCoefficient (double frequency, double wholeRate) noexcept
    {
        constexpr double pi = 3.141592653589793;
        // For example, 1698 Hz at 44100 Hz gives 2·sin(0.12096) ≈ 0.2413.
        return 2.0 * std::sin (pi * frequency / wholeRate);
    }
}

void Crossover::setSampleRate (double rate) noexcept
{
    // A rate of 44100.7 computes with 44100.
    const auto wholeRate = std::trunc (rate);
    cA = cascadeCoefficient (lowFrequency, wholeRate);
    cB = cascadeCoefficient (highFrequency, wholeRate);
    keepA = 1.0 - cA;
    keepB = 1.0 - cB;
    // States built with the old coefficients are dropped rather than carried into the new ones.
    clear();
}

void Crossover::splitStereo (Crossover& left, Crossover& right, const float* inLeft, const float* inRight,
                             int numSamples, double gain, const StereoBands& out) noexcept
{
    using Doubles = double __attribute__ ((vector_size (16)));

    Doubles a[4], b[4], history[3];
    for (int k = 0; k < 4; ++k)
    {
        a[k] = Doubles { left.lpA[k], right.lpA[k] };
        b[k] = Doubles { left.lpB[k], right.lpB[k] };
    }
    for (int k = 0; k < 3; ++k)
        history[k] = Doubles { left.history[k], right.history[k] };

    const Doubles cA { left.cA, right.cA }, cB { left.cB, right.cB };
    const Doubles keepA { left.keepA, right.keepA }, keepB { left.keepB, right.keepB };

    for (int i = 0; i < numSamples; ++i)
    {
        const Doubles x { (double) inLeft[i], (double) inRight[i] };

        a[0] = a[0] * keepA + (x * cA + antiDenormal);
        b[0] = b[0] * keepB + (x * cB + antiDenormal);

        for (int k = 1; k < 4; ++k)
        {
            a[k] = a[k] * keepA + a[k - 1] * cA;
            b[k] = b[k] * keepB + b[k - 1] * cB;
        }

        const auto low = a[3] * gain;
        const auto mid = (b[3] - a[3]) * gain;
        // history[2] is the input from three samples back, so low + mid + high equals it before
        // scaling.
        const auto high = (history[2] - b[3]) * gain;

        history[2] = history[1];
        history[1] = history[0];
        history[0] = x;

        out.lowLeft[i] = (float) low[0];
        out.lowRight[i] = (float) low[1];
        out.midLeft[i] = (float) mid[0];
        out.midRight[i] = (float) mid[1];
        out.highLeft[i] = (float) high[0];
        out.highRight[i] = (float) high[1];
    }

    // Stored back so the next block continues each channel's filters where this one stopped.
    for (int k = 0; k < 4; ++k)
    {
        left.lpA[k] = a[k][0];
        right.lpA[k] = a[k][1];
        left.lpB[k] = b[k][0];
        right.lpB[k] = b[k][1];
    }
    for (int k = 0; k < 3; ++k)
    {
        left.history[k] = history[k][0];
        right.history[k] = history[k][1];
    }
}

void Crossover::clear() noexcept
{
    for (int k = 0; k < 4; ++k)
        lpA[k] = lpB[k] = 0.0;

    for (auto& h : history)
        h = 0.0;
}
} // namespace wexla
