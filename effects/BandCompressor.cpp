#include "BandCompressor.h"

#include <algorithm>
#include <cmath>

#include "../common/ProcessorFeatures.h"
#include "EffectLimits.h"
#include "VectorMaths.h"

// Eight-float vectors are passed by value only within code compiled for them.
#pragma GCC diagnostic ignored "-Wpsabi"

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

    // 10^(db/20) and 20·log10|x| through the natural exponential and logarithm. Every sample's level
    // and gain go through VectorMaths, whether a block is computed four samples at a time or one.
    float amplitudeFromDb (float db) noexcept
    {
        return VectorMaths::naturalExp (db * 0.11512925464970229f);
    }

    float dbFromMagnitude (float magnitude) noexcept
    {
        return VectorMaths::naturalLog (magnitude) * 8.685889638065036f;
    }

    // The side chain's input: the mean magnitude of the two channels.
    float detectorOf (float left, float right) noexcept
    {
        return (float) (((double) std::abs (left) + (double) std::abs (right)) / 2.0);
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

    // The passes over a block that need nothing from the sample before, for any vector type V. The
    // arithmetic is process()'s, lane by lane, rounded the same.

    // Side-chain levels to squared gain reductions, in place. Quiet and zero levels give exactly 0.
    template <typename V>
    inline __attribute__ ((always_inline)) void squaredReductionsOver (const BandCompressor& s, float* side, int count) noexcept
    {
        using namespace VectorMaths;
        const auto& c = s.computer;
        const auto slope = 1.0f / c.ratio - 1.0f;
        const auto halfKnee = 0.5f * c.kneeWidth;
        const auto kneeStart = c.threshold - halfKnee, kneeEnd = c.threshold + halfKnee;
        const auto twiceKnee = 2.0f * c.kneeWidth;

        for (int i = 0; i < count; i += widthOf<V>)
        {
            const auto y = load<V> (side + i);
            const V magnitude = y < 0.0f ? -y : y;
            const auto level = naturalLog (magnitude) * 8.685889638065036f;

            // GainComputer::gainChange; with no knee every level is below or above it, and the
            // knee's lanes (a division by zero) are never chosen.
            const auto overKnee = level - c.threshold + halfKnee;
            const auto inKnee = slope * overKnee * overKnee / twiceKnee;
            const auto aboveKnee = slope * (level - c.threshold);
            const V curve = level >= kneeEnd ? aboveKnee : inKnee;
            const V reduction = kneeStart > level ? V {} : curve;

            const auto quiet = (magnitude < s.quietMagnitude) | (y == 0.0f);
            store (side + i, quiet ? V {} : reduction * reduction);
        }
    }

    // Smoothed squared reductions to linear gains, in place.
    template <typename V>
    inline __attribute__ ((always_inline)) void gainsOver (const BandCompressor& s, float* levels, int count) noexcept
    {
        using namespace VectorMaths;

        for (int i = 0; i < count; ++i)
            levels[i] = std::sqrt (levels[i]);

        for (int i = 0; i < count; i += widthOf<V>)
            store (levels + i, naturalExp ((s.makeUpGain - load<V> (levels + i)) * 0.11512925464970229f));
    }

    // Each pass compiled for the processor's widest vectors the code knows and chosen once, when the
    // code is loaded (as the room's multiply-add is): the same bits whichever runs.
    using Pass = void (*) (const BandCompressor&, float*, int) noexcept;

    void squaredReductions4 (const BandCompressor& s, float* side, int count) noexcept
    {
        squaredReductionsOver<VectorMaths::Lanes<4>::Floats> (s, side, count);
    }

    __attribute__ ((target ("avx2"))) void squaredReductions8 (const BandCompressor& s, float* side, int count) noexcept
    {
        squaredReductionsOver<VectorMaths::Lanes<8>::Floats> (s, side, count);
    }

    void gains4 (const BandCompressor& s, float* levels, int count) noexcept
    {
        gainsOver<VectorMaths::Lanes<4>::Floats> (s, levels, count);
    }

    __attribute__ ((target ("avx2"))) void gains8 (const BandCompressor& s, float* levels, int count) noexcept
    {
        gainsOver<VectorMaths::Lanes<8>::Floats> (s, levels, count);
    }

    const bool wideVectors = ProcessorFeatures::hasAvx2();
    const Pass squaredReductions = wideVectors ? squaredReductions8 : squaredReductions4;
    const Pass gainsFromLevels = wideVectors ? gains8 : gains4;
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
    attackKeep = 1.0f - attackCoefficient;
    releaseKeep = 1.0f - releaseCoefficient;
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

    const auto detector = detectorOf (l, r);

    // The last output's term last: the sum up to it does not wait for the previous sample.
    const auto y = b0 * detector + b1 * x1 + b2 * x2 - a2 * y2 - a1 * y1;
    x2 = x1;
    x1 = detector;
    y2 = y1;
    y1 = y;

    const auto magnitude = std::abs (y);
    const auto reduction = magnitude < quietMagnitude || y == 0.0f ? 0.0f : computer.gainChange (dbFromMagnitude (magnitude));

    const auto squared = reduction * reduction;
    envelope = followed (envelope, squared);

    const auto gain = amplitudeFromDb (makeUpGain - std::sqrt (envelope));
    l *= gain;
    r *= gain;

    left = limit (limiter, l);
    right = limit (limiter, r);
}

void BandCompressor::processBlock (float* left, float* right, int numSamples) noexcept
{
    BandCompressor* const stage[] { this };
    processSideBySide<1> (stage, &left, &right, numSamples);
}

template <int N>
void BandCompressor::processSideBySide (BandCompressor* const* stages, float* const* lefts, float* const* rights,
                                        int numSamples) noexcept
{
    for (int k = 0; k < N; ++k)
        if (! stages[k]->configured)
        {
            if constexpr (N > 1)
                for (int j = 0; j < N; ++j)
                    stages[j]->processBlock (lefts[j], rights[j], numSamples);
            return;
        }

    constexpr int chunk = 64, widest = 8;
    constexpr auto numStages = (size_t) N;
    alignas (32) float side[numStages][chunk], smoothed[numStages][chunk];

    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto n = std::min (chunk, numSamples - start);
        const auto lanes = (n + widest - 1) / widest * widest;

        for (int k = 0; k < N; ++k)
        {
            auto* const l = lefts[k] + start;
            auto* const r = rights[k] + start;
            for (int i = 0; i < n; ++i)
            {
                l[i] = safeSample (l[i]);
                r[i] = safeSample (r[i]);
            }

            for (int i = 0; i < n; ++i)
                side[k][i] = detectorOf (l[i], r[i]);
        }

        // The recursions of the stages run in one loop, so that their chains of dependent operations
        // overlap; their state is held in locals, which the compiler keeps in registers.
        {
            float x1s[numStages], x2s[numStages], y1s[numStages], y2s[numStages];
            for (int k = 0; k < N; ++k)
            {
                x1s[k] = stages[k]->x1;
                x2s[k] = stages[k]->x2;
                y1s[k] = stages[k]->y1;
                y2s[k] = stages[k]->y2;
            }

            for (int i = 0; i < n; ++i)
                for (int k = 0; k < N; ++k)
                {
                    const auto& s = *stages[k];
                    const auto detector = side[k][i];
                    const auto y = s.b0 * detector + s.b1 * x1s[k] + s.b2 * x2s[k] - s.a2 * y2s[k] - s.a1 * y1s[k];
                    x2s[k] = x1s[k];
                    x1s[k] = detector;
                    y2s[k] = y1s[k];
                    y1s[k] = y;
                    side[k][i] = y;
                }

            for (int k = 0; k < N; ++k)
            {
                stages[k]->x1 = x1s[k];
                stages[k]->x2 = x2s[k];
                stages[k]->y1 = y1s[k];
                stages[k]->y2 = y2s[k];
            }
        }

        // The squared gain reduction; quiet and zero levels give exactly 0, as in process().
        for (int k = 0; k < N; ++k)
        {
            for (int i = n; i < lanes; ++i)
                side[k][i] = 0.0f;

            // Quiet stretches (most of them, between clicks) need no logarithm at all.
            int anyAboveQuiet = 0;
            for (int i = 0; i < n; ++i)
                anyAboveQuiet |= std::abs (side[k][i]) >= stages[k]->quietMagnitude;

            if (anyAboveQuiet == 0)
                std::fill_n (side[k], lanes, 0.0f);
            else
                squaredReductions (*stages[k], side[k], lanes);
        }

        {
            float levels[numStages];
            for (int k = 0; k < N; ++k)
                levels[k] = stages[k]->envelope;

            for (int i = 0; i < n; ++i)
                for (int k = 0; k < N; ++k)
                {
                    levels[k] = stages[k]->followed (levels[k], side[k][i]);
                    smoothed[k][i] = levels[k];
                }

            for (int k = 0; k < N; ++k)
                stages[k]->envelope = levels[k];
        }

        for (int k = 0; k < N; ++k)
        {
            const auto& s = *stages[k];
            auto* const gains = smoothed[k];
            for (int i = n; i < lanes; ++i)
                gains[i] = 0.0f;

            gainsFromLevels (s, gains, lanes);

            auto* const l = lefts[k] + start;
            auto* const r = rights[k] + start;
            int loud = 0;
            for (int i = 0; i < n; ++i)
            {
                l[i] *= gains[i];
                r[i] *= gains[i];
                loud |= (std::abs (l[i]) >= limiterKneeStart) | (std::abs (r[i]) >= limiterKneeStart);
            }

            // Samples near full scale are rare: the limiter takes them one by one.
            if (loud != 0)
                for (int i = 0; i < n; ++i)
                {
                    l[i] = limit (s.limiter, l[i]);
                    r[i] = limit (s.limiter, r[i]);
                }
        }
    }
}

template void BandCompressor::processSideBySide<1> (BandCompressor* const*, float* const*, float* const*, int) noexcept;
template void BandCompressor::processSideBySide<3> (BandCompressor* const*, float* const*, float* const*, int) noexcept;
} // namespace wexla
