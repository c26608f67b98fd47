#pragma once

#include "DetMath.h"

namespace clickgen
{
    // Second-order Butterworth low- and high-pass (the usual bilinear-transform recipe), with the
    // generator's own sine and cosine so that the content comes out the same everywhere.
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

        static Biquad lowPass (double cutoff, double sampleRate) { return make (cutoff, sampleRate, false); }
        static Biquad highPass (double cutoff, double sampleRate) { return make (cutoff, sampleRate, true); }

        double process (double x)
        {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }

    private:
        static Biquad make (double cutoff, double sampleRate, bool high)
        {
            // Never at or past Nyquist, where the recipe folds over.
            const double w = 2.0 * pi * (cutoff < 0.45 * sampleRate ? cutoff : 0.45 * sampleRate) / sampleRate;
            const double cosW = detCos (w);
            const double alpha = detSin (w) * 0.70710678118654752440;
            const double a0 = 1.0 + alpha;

            Biquad f;
            f.b0 = (high ? 1.0 + cosW : 1.0 - cosW) / (2.0 * a0);
            f.b1 = (high ? -(1.0 + cosW) : 1.0 - cosW) / a0;
            f.b2 = f.b0;
            f.a1 = -2.0 * cosW / a0;
            f.a2 = (1.0 - alpha) / a0;
            return f;
        }
    };
}
