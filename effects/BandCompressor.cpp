#include "BandCompressor.h"

#include <algorithm>
#include <cmath>

#include "EffectLimits.h"

namespace wexla
{
namespace
{
    // Rates are kept positive so that every coefficient stays finite.
    int32_t validRate (int32_t rate, int32_t fallback) noexcept
    {
        return rate > 0 ? rate : fallback;
    }

    // NaN and negative times count as 0, which makes the envelope follow at once.
    float envelopeCoefficient (float time, int32_t rate) noexcept
    {
        if (! (time > 0.0f))
            return 1.0f;

        return (float) (1.0 - std::exp (-1.0 / ((double) time * (double) rate)));
    }

    // 10^(db/20) and 20·log10|x| through the natural exponential and logarithm, which the maths library
    // computes faster than the base-10 forms; the results agree to float rounding.
    float amplitudeFromDb (float db) noexcept
    {
        return std::exp (db * 0.11512925464970229f);
    }

    float dbFromMagnitude (float magnitude) noexcept
    {
        return std::log (magnitude) * 8.685889638065036f;
    }

    // The limiter's threshold less half its knee: below this amplitude its curve gives exactly 0 dB, so
    // the logarithm and the power can be skipped.
    const float limiterKneeStart = amplitudeFromDb (-1.5f);

    float limit (const GainComputer& limiter, float v) noexcept
    {
        const auto magnitude = std::abs (v);

        if (magnitude < limiterKneeStart)
            return v;

        const auto limited = v * amplitudeFromDb (limiter.gainChange (dbFromMagnitude (magnitude)));

        // The curve reaches exactly 0 dB only in theory; rounding must not take a sample past full scale.
        return std::clamp (limited, -1.0f, 1.0f);
    }
}

void BandCompressor::computeFilter() noexcept
{
    constexpr double sqrt2 = 1.4142135623730951;
    constexpr double pi = 3.141592653589793;

    // Kept below Nyquist so that the filter stays stable at any rate.
    const auto frequency = std::min ((double) filterFrequency, 0.45 * sampleRate);
    const auto k = std::tan (pi * frequency / sampleRate);
    const auto n = 1.0 + sqrt2 * k + k * k;

    b0 = (float) (1.0 / n);
    b1 = (float) (-2.0 / n);
    b2 = (float) (1.0 / n);
    a1 = (float) (2.0 * (k * k - 1.0) / n);
    a2 = (float) ((1.0 - sqrt2 * k + k * k) / n);
}

void BandCompressor::computeEnvelope() noexcept
{
    attackCoefficient = envelopeCoefficient (attackTime, sampleRate);
    releaseCoefficient = envelopeCoefficient (releaseTime, sampleRate);
}

void BandCompressor::configure (int32_t rate, float frequency, float ratio, float threshold, float knee,
                                float attack, float release) noexcept
{
    sampleRate = validRate (rate, 44100);
    envelope = 0.0f;
    x1 = x2 = y1 = y2 = 0.0f;

    // Written so that NaN falls to the lower bound.
    filterFrequency = frequency > minFilterFrequency ? std::min (frequency, maxFilterFrequency) : minFilterFrequency;
    computeFilter();

    computer.kneeWidth = knee > 0.0f ? knee : 0.0f;
    setThresholdAndRatio (threshold, ratio);

    attackTime = attack;
    releaseTime = release;
    computeEnvelope();

    configured = true;
}

void BandCompressor::setSampleRate (int32_t rate) noexcept
{
    sampleRate = validRate (rate, sampleRate);
    computeFilter();
    computeEnvelope();
}

void BandCompressor::setThresholdAndRatio (float threshold, float ratio) noexcept
{
    // A ratio below 1 would turn the curve into an expander and 0 would divide by zero.
    computer.ratio = ratio >= 1.0f ? ratio : 1.0f;
    computer.threshold = std::isfinite (threshold) ? threshold : 0.0f;
    makeUpGain = 0.5f * computer.threshold * (1.0f / computer.ratio - 1.0f);

    // The curve starts at threshold - knee / 2; a hundredth of a dB below that is far beyond the
    // rounding of the level's logarithm, so every magnitude below the bound gives exactly 0 dB.
    const auto kneeStart = computer.threshold - 0.5f * computer.kneeWidth;
    quietMagnitude = amplitudeFromDb (kneeStart - 0.01f);
}

void BandCompressor::process (float& left, float& right) noexcept
{
    if (! configured)
        return;

    auto l = safeSample (left);
    auto r = safeSample (right);

    const auto detector = (float) (((double) std::abs (l) + (double) std::abs (r)) / 2.0);

    const auto y = b0 * detector + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = detector;
    y2 = y1;
    y1 = y;

    const auto magnitude = std::abs (y);
    const auto reduction = magnitude < quietMagnitude || y == 0.0f ? 0.0f : computer.gainChange (dbFromMagnitude (magnitude));

    const auto squared = reduction * reduction;
    const auto coefficient = squared > envelope ? attackCoefficient : releaseCoefficient;
    envelope += coefficient * (squared - envelope);

    const auto gain = amplitudeFromDb (makeUpGain - std::sqrt (envelope));
    l *= gain;
    r *= gain;

    left = limit (limiter, l);
    right = limit (limiter, r);
}
} // namespace wexla
