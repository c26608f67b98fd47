#pragma once

namespace wexla
{
// Splits one channel into low, mid and high bands with two four-stage one-pole low-pass cascades
// (1698 Hz and 3510 Hz). The high band is taken from the input delayed by three samples, so the
// three bands add up to exactly that delayed input. Double precision throughout.
struct Crossover
{
    static constexpr double lowFrequency = 1698.0;
    static constexpr double highFrequency = 3510.0;

    struct Bands
    {
        double low, mid, high;
    };

    double cA = 0.0, cB = 0.0;
    double keepA = 1.0, keepB = 1.0; // 1 − cA, 1 − cB
    double lpA[4] {};
    double lpB[4] {};
    double history[3] {}; // x[n-1], x[n-2], x[n-3]

    // Computes the coefficients for the rate truncated to whole hertz and clears every state.
    void setSampleRate (double rate) noexcept;
    void clear() noexcept;

    // Keeps the cascades off denormal values when the input falls silent.
    static constexpr double antiDenormal = 2.3283064370807974e-10;

    // The bands of a stereo block at once, each scaled by gain and rounded to float: split() for both
    // channels, the two in the lanes of vector instructions (the same arithmetic, lane by lane).
    struct StereoBands
    {
        float *lowLeft, *lowRight, *midLeft, *midRight, *highLeft, *highRight;
    };

    static void splitStereo (Crossover& left, Crossover& right, const float* inLeft, const float* inRight, int numSamples,
                             double gain, const StereoBands& out) noexcept;

    Bands split (double x) noexcept
    {
        // Each stage as y·(1 − c) + x·c: its own last value takes one product and one sum to the next.
        lpA[0] = lpA[0] * keepA + (x * cA + antiDenormal);
        lpB[0] = lpB[0] * keepB + (x * cB + antiDenormal);

        for (int k = 1; k < 4; ++k)
        {
            lpA[k] = lpA[k] * keepA + lpA[k - 1] * cA;
            lpB[k] = lpB[k] * keepB + lpB[k - 1] * cB;
        }

        const Bands bands { lpA[3], lpB[3] - lpA[3], history[2] - lpB[3] };

        history[2] = history[1];
        history[1] = history[0];
        history[0] = x;

        return bands;
    }
};
} // namespace wexla
