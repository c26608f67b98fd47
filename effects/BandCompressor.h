#pragma once

#include <cstdint>

#include "GainComputer.h"

namespace wexla
{
// One stereo-linked compressor stage: a high-passed side chain, a soft-knee gain computer, automatic
// make-up gain, an envelope on the squared gain reduction and a brick-wall limiter on each output
// channel. A value: the compressor holds its stages as members. The fields are open for inspection;
// only the functions below change them.
struct BandCompressor
{
    int32_t sampleRate = 44100;
    bool configured = false;

    // Side chain: second-order Butterworth high-pass.
    float filterFrequency = 20.0f;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    GainComputer computer;
    float makeUpGain = 0.0f; // dB
    // Below this side-chain magnitude the curve gives no gain change, so its logarithm is not needed.
    float quietMagnitude = 0.0f;

    float attackTime = 0.0f, releaseTime = 0.0f; // seconds
    float attackCoefficient = 1.0f, releaseCoefficient = 1.0f;
    float attackKeep = 0.0f, releaseKeep = 0.0f; // 1 − the coefficients
    float envelope = 0.0f; // smoothed squared gain reduction, dB²

    GainComputer limiter { 3.4028235e38f, 0.0f, 3.0f };

    static constexpr float minFilterFrequency = 20.0f;
    static constexpr float maxFilterFrequency = 600.0f;

    // Sets the stage up from scratch: clears the filter and the envelope and computes every coefficient.
    void configure (int32_t rate, float frequency, float ratio, float threshold, float knee,
                    float attack, float release) noexcept;

    // Recomputes the rate-dependent coefficients; filter and envelope states carry on.
    void setSampleRate (int32_t rate) noexcept;

    // Forgets the sound so far: the filter and the envelope start from silence.
    void clear() noexcept
    {
        x1 = x2 = y1 = y2 = 0.0f;
        envelope = 0.0f;
    }

    // Changes the curve; the make-up gain follows at once.
    void setThresholdAndRatio (float threshold, float ratio) noexcept;

    // Compresses one stereo sample pair in place; leaves it alone until the stage is configured.
    void process (float& left, float& right) noexcept;

    // What process() does to every sample of a block, in place, with the settings standing still. The
    // recursions (side-chain filter, envelope) run sample by sample; the curve and the gains, which
    // depend on nothing before them, run over the block in vector instructions. The same output as
    // sample by sample within the rounding of the logarithm and exponential (VectorMaths.h).
    void processBlock (float* left, float* right, int numSamples) noexcept;

    // processBlock for N stages, each on its own pair of channels, run side by side (for N of 1 and 3).
    template <int N>
    static void processSideBySide (BandCompressor* const* stages, float* const* lefts, float* const* rights,
                                   int numSamples) noexcept;

    // The envelope's next value towards a squared reduction: attack when rising, release otherwise.
    // Both candidates are computed and one chosen, so that the next step waits for one product and
    // one sum of this one.
    float followed (float level, float squared) const noexcept
    {
        const auto attacked = level * attackKeep + attackCoefficient * squared;
        const auto released = level * releaseKeep + releaseCoefficient * squared;
        return squared > level ? attacked : released;
    }

private:
    void computeFilter() noexcept;
    void computeEnvelope() noexcept;
};
} // namespace wexla
