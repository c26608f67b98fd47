/*
 * Splits each channel into low, mid and high bands with two crossovers, scales them by drive,
 * compresses each band with its own stage, mixes the weighted bands into a master stage and scales
 * the result. One ramped compression amount sets every stage's threshold and ratio through
 * updateBandSettings, which skips amounts it has already applied. process picks one of three
 * paths: sample by sample while the amount ramps, stage by stage over stretches where it stands
 * still, and a resting path. On a silent last sample it compares every filter and envelope state
 * before and after; if nothing changed, later silent samples copy that output.
 */
#include "Compressor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "EffectLimits.h"

namespace wexla
{
namespace
{
    // Per-stage constants, indexed in the order of the Stage enum: low, mid, high, master.
    struct StageSettings
    {
        float filterFrequency, kneeWidth, attackTime, releaseTime;
        // threshold = 48·(thresholdScale·u) − 48 and ratio = 1 + 19·(ratioTop − ratioSlope·u), u = 1 − amount
        float thresholdScale, ratioTop, ratioSlope;
    };

    // Example for stage 0 at amount 0.2 (u = 0.8): threshold 48·(0.86·0.8) − 48 ≈ −14.98 dB and
    // ratio 1 + 19·(0.82 − 0.68·0.8) ≈ 6.24. At amount 1 (u = 0): −48 dB and 1 + 19·0.82 = 16.58.
    constexpr StageSettings stageSettings[Compressor::numStages] {
        { 34.4f, 8.4f, 0.0182066448f, 0.12016386f, 0.86f, 0.82f, 0.68f },
        { 84.8f, 10.4f, 0.006372326f, 0.12562585f, 0.84f, 0.88f, 0.78f },
        { 20.0f, 7.4f, 0.0000910332f, 0.10650887f, 0.84f, 0.27f, 0.14f },
        { 20.0f, 10.0f, 0.008192991f, 0.08739190f, 0.89f, 1.0f, 0.87f },
    };

    constexpr double drive = 0.7065;
    constexpr double midWeight = 0.9;
    constexpr double highWeight = 1.2;

    constexpr float initialRate = 44100.0f;

    // The compressed bands summed into the master stage's input.
    float mixedBands (float low, float mid, float high, float preMaster) noexcept
    {
        // The sample-by-sample path and the stretch path both mix through this one function, so
        // their outputs round alike.
        return (float) ((double) low + midWeight * mid + highWeight * high) * preMaster;
    }
}

Compressor::Compressor()
{
    for (int i = 0; i < numStages; ++i)
    {
        const auto& s = stageSettings[i];
        // Ratio 1 and threshold 0 only fill the slot. The real curve comes from updateBandSettings
        // below, which always applies here because settingsAmount starts at −1.
        stages[i].configure ((int32_t) initialRate, s.filterFrequency, 1.0f, 0.0f, s.kneeWidth, s.attackTime, s.releaseTime);
    }

    for (auto& crossover : crossovers)
        crossover.setSampleRate (initialRate);

    compression.jumpTo (1.0f);
    compression.setRampLength (compressionRampLength);
    updateBandSettings (1.0f);
}

void Compressor::prepare (const PlaybackSetup& setup) noexcept
{
    const auto rate = (float) safeSampleRate ((float) setup.sampleRate);

    // Rate changes of 1 Hz or less keep the current coefficients.
    if (std::abs (rate - sampleRate) > 1.0f)
    {
        sampleRate = rate;

        for (auto& crossover : crossovers)
            crossover.setSampleRate (rate);

        for (auto& stage : stages)
            stage.setSampleRate ((int32_t) rate);
    }

    // The amount jumps to its target, and rest is tested again because the stages may now give a
    // different output.
    compression.snap (compressionRampLength);
    resting = false;
}

void Compressor::reset() noexcept
{
    for (auto& crossover : crossovers)
        crossover.clear();
    for (auto& stage : stages)
        stage.clear();

    compression.snap (compressionRampLength);
    // After the snap the current value is the target, so the stages take the new curve at once.
    updateBandSettings (compression.getCurrentValue());
    resting = false;
}

void Compressor::setCompression (float v) noexcept
{
    // Maps 0..1 to an amount of 0.2..1. The stages keep the ramp's current value; processing moves
    // them along the ramp.
    compression.setTarget (0.2f + 0.8f * v);
    updateBandSettings (compression.getCurrentValue());
}

void Compressor::updateBandSettings (float amount) noexcept
{
    // Exact comparison: a repeated amount costs nothing, and −1 never matches an amount of 0.2..1.
    if (amount == settingsAmount)
        return;

    settingsAmount = amount;
    const auto u = 1.0f - amount;

    for (int i = 0; i < numStages; ++i)
    {
        const auto& s = stageSettings[i];
        stages[i].setThresholdAndRatio (48.0f * (s.thresholdScale * u) - 48.0f, 1.0f + 19.0f * (s.ratioTop - s.ratioSlope * u));
    }
}

void Compressor::processSample (float& left, float& right) noexcept
{
    // The ramp advances once per sample, before this sample uses the settings.
    const auto amount = compression.next();
    updateBandSettings (amount);

    const auto l = crossovers[0].split (safeSample (left));
    const auto r = crossovers[1].split (safeSample (right));

    float lowL = (float) (l.low * drive), lowR = (float) (r.low * drive);
    float midL = (float) (l.mid * drive), midR = (float) (r.mid * drive);
    float highL = (float) (l.high * drive), highR = (float) (r.high * drive);

    stages[lowStage].process (lowL, lowR);
    stages[midStage].process (midL, midR);
    stages[highStage].process (highL, highR);

    // Amount 1 gives ×2 before the master stage and ×0.5 after it; amount 0.2 gives ×1.2 and ×0.9.
    const auto preMaster = 1.0f + amount;
    auto sumL = mixedBands (lowL, midL, highL, preMaster);
    auto sumR = mixedBands (lowR, midR, highR, preMaster);

    stages[masterStage].process (sumL, sumR);

    const auto postMaster = 1.0f - 0.5f * amount;
    left = sumL * postMaster;
    right = sumR * postMaster;
}

void Compressor::processSteadyRun (float* left, float* right, int numSamples) noexcept
{
    constexpr int chunk = 64;
    // One 64-sample buffer per band and channel, so each chunk's bands fit on the stack.
    float bands[6][chunk];
    auto* const lowL = bands[0];
    auto* const lowR = bands[1];
    auto* const midL = bands[2];
    auto* const midR = bands[3];
    auto* const highL = bands[4];
    auto* const highR = bands[5];

    // The current value without advancing the ramp; callers reach this only while the amount is
    // not ramping.
    const auto amount = compression.getCurrentValue();
    updateBandSettings (amount);
    const auto preMaster = 1.0f + amount;
    const auto postMaster = 1.0f - 0.5f * amount;

    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto n = std::min (chunk, numSamples - start);
        auto* const l = left + start;
        auto* const r = right + start;

        for (int i = 0; i < n; ++i)
        {
            l[i] = safeSample (l[i]);
            r[i] = safeSample (r[i]);
        }

        Crossover::splitStereo (crossovers[0], crossovers[1], l, r, n, drive, { lowL, lowR, midL, midR, highL, highR });

        BandCompressor* const bandStages[] { &stages[lowStage], &stages[midStage], &stages[highStage] };
        float* const bandLefts[] { lowL, midL, highL };
        float* const bandRights[] { lowR, midR, highR };
        BandCompressor::processSideBySide<3> (bandStages, bandLefts, bandRights, n);

        for (int i = 0; i < n; ++i)
        {
            l[i] = mixedBands (lowL[i], midL[i], highL[i], preMaster);
            r[i] = mixedBands (lowR[i], midR[i], highR[i], preMaster);
        }

        // The master stage compresses the mix, after all three band stages have run.
        stages[masterStage].processBlock (l, r, n);

        for (int i = 0; i < n; ++i)
        {
            l[i] *= postMaster;
            r[i] *= postMaster;
        }
    }
}

void Compressor::process (float* left, float* right, int numSamples) noexcept
{
    // Only +0.0 counts as silence: it is what an empty mix holds, and the only input proven to repeat.
    const auto silent = [] (float v) noexcept
    {
        // Compares bits, so −0.0 (sign bit set) is not silence.
        uint32_t bits;
        std::memcpy (&bits, &v, sizeof (bits));
        return bits == 0u;
    };

    int i = 0;

    // Resting with the amount standing still: whole runs of silence take the constant, eight samples
    // at a time, tested and filled in loops the compiler vectorises.
    if (resting && ! compression.isRamping())
    {
        constexpr int run = 8;
        // Any set bit in the 16 words, from a negative zero to a denormal, ends the run. The
        // remaining samples go to the loop below.
        for (; i + run <= numSamples; i += run)
        {
            uint32_t bits[2 * run], any = 0;
            std::memcpy (bits, left + i, sizeof (float) * run);
            std::memcpy (bits + run, right + i, sizeof (float) * run);
            for (auto b : bits)
                any |= b;

            if (any != 0)
                break;

            std::fill_n (left + i, run, restingLeft);
            std::fill_n (right + i, run, restingRight);
        }
    }

    for (; i < numSamples; ++i)
    {
        // A ramp counts as sound: the settings change under it.
        const bool still = silent (left[i]) && silent (right[i]) && ! compression.isRamping();

        if (resting && still)
        {
            left[i] = restingLeft;
            right[i] = restingRight;
            continue;
        }

        resting = false;

        // With the amount standing still, the rest of the block runs as one stretch, all but a silent
        // last sample, where the stages are tested for rest below.
        if (! compression.isRamping())
        {
            const auto last = numSamples - 1;
            // Example: 512 samples from i = 0 with a silent last sample. The stretch covers 0..510
            // and sample 511 is left for the rest test.
            const auto end = restAllowed && silent (left[last]) && silent (right[last]) ? last : numSamples;

            if (i < end)
            {
                processSteadyRun (left + i, right + i, end - i);
                // The loop's increment then lands on end.
                i = end - 1;
                continue;
            }
        }

        // Whether the stages have settled is asked once a block, on its last sample.
        if (still && restAllowed && i == numSamples - 1)
        {
            // If one silent sample leaves every state unchanged, each further silent sample
            // repeats this same output.
            const auto before = captureState();
            processSample (left[i], right[i]);

            if (captureState() == before)
            {
                resting = true;
                restingLeft = left[i];
                restingRight = right[i];
            }
            continue;
        }

        processSample (left[i], right[i]);
    }
}

Compressor::State Compressor::captureState() const noexcept
{
    // Each crossover is copied whole; each stage gives only its filter history and envelope.
    State s { { crossovers[0], crossovers[1] }, {} };
    for (int i = 0; i < numStages; ++i)
        s.stages[i] = { stages[i].x1, stages[i].x2, stages[i].y1, stages[i].y2, stages[i].envelope };
    return s;
}

bool Compressor::StageState::operator== (const StageState& o) const noexcept
{
    // A bytewise match, so +0.0 and −0.0 differ, as the bit-exact resting output needs.
    return std::memcmp (this, &o, sizeof (*this)) == 0;
}

bool Compressor::State::operator== (const State& o) const noexcept
{
    // Crossovers are compared byte for byte over their full size.
    for (int c = 0; c < 2; ++c)
        if (std::memcmp (&crossovers[c], &o.crossovers[c], sizeof (Crossover)) != 0)
            return false;

    for (int i = 0; i < numStages; ++i)
        if (! (stages[i] == o.stages[i]))
            return false;

    return true;
}
} // namespace wexla
