/*
 * Tests for Compressor, which runs a stereo sample through four stages (low, mid, high, master)
 * that one "Compression" value sets up. The tests check how that value, mapped to an amount of 0.2
 * + 0.8 × compression, sets each stage's threshold, ratio and make-up gain. They check that
 * processSample keeps even infinite or NaN input within 0.9 of full scale, and how prepare treats
 * small, large and invalid rate changes. They also check the first-block ramp, the absence of
 * allocation, and that block processing and resting on silence match per-sample processing bit for
 * bit. The tuple helpers let one EXPECT_EQ compare all of a crossover's or stage's fields at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

#include <juce_audio_basics/juce_audio_basics.h>

#include "effects/Compressor.h"
#include "support/AllocationCounter.h"

using namespace wexla;

namespace
{
using Stage = Compressor::Stage;
// row.stages[stage] indexes with these enumerators, so they must convert to 0 to 3 in the column
// order of SettingsRow::stages.
constexpr Stage allStages[] { Compressor::lowStage, Compressor::midStage, Compressor::highStage,
                              Compressor::masterStage };

// Expected values for one stage: threshold and make-up gain in dB, ratio as a plain number.
struct StageSetting
{
    float threshold, ratio, makeUp;
};

struct SettingsRow
{
    // The user-facing value from 0 to 1, not the internal amount; the test converts it before
    // calling updateBandSettings.
    float compression;
    StageSetting stages[4]; // low, mid, high, master
};

// Threshold (dB), ratio and make-up gain (dB) of every stage for five "Compression" values.
const SettingsRow settingsTable[] {
    { 0.00f, { { -14.98f, 6.24f, 6.29f }, { -15.74f, 5.86f, 6.53f }, { -15.74f, 4.00f, 5.90f }, { -13.82f, 6.78f, 5.89f } } },
    { 0.25f, { { -23.23f, 8.83f, 10.30f }, { -23.81f, 8.83f, 10.56f }, { -23.81f, 4.53f, 9.28f }, { -22.37f, 10.08f, 10.07f } } },
    { 0.50f, { { -31.49f, 11.41f, 14.36f }, { -31.87f, 11.79f, 14.58f }, { -31.87f, 5.07f, 12.79f }, { -30.91f, 13.39f, 14.30f } } },
    { 0.75f, { { -39.74f, 14.00f, 18.45f }, { -39.94f, 14.76f, 18.61f }, { -39.94f, 5.60f, 16.40f }, { -39.46f, 16.69f, 18.55f } } },
    { 1.00f, { { -48.00f, 16.58f, 22.55f }, { -48.00f, 17.72f, 22.65f }, { -48.00f, 6.13f, 20.08f }, { -48.00f, 20.00f, 22.80f } } },
};

TEST (CompressorTest, CompressionSetsThresholdsRatiosAndMakeUpGains)
{
    Compressor processor;

    for (const auto& row : settingsTable)
    {
        // Compression 0.25 gives amount 0.4, and lowThresholdFor (0.4) = 48 × 0.86 × 0.6 − 48 =
        // −23.232 dB, which matches the table's −23.23. The 0.006 tolerance covers the table's
        // rounding to two decimals.
        processor.updateBandSettings (0.2f + 0.8f * row.compression);

        for (auto stage : allStages)
        {
            const auto& s = processor.getStage (stage);
            const auto& expected = row.stages[stage];
            EXPECT_NEAR (s.computer.threshold, expected.threshold, 0.006f) << row.compression << " stage " << stage;
            EXPECT_NEAR (s.computer.ratio, expected.ratio, 0.006f) << row.compression << " stage " << stage;
            EXPECT_NEAR (s.makeUpGain, expected.makeUp, 0.006f) << row.compression << " stage " << stage;
        }
    }
}

// Runs numSamples samples of a generator through the processor and calls check on every output pair.
void run (Compressor& processor, int numSamples, const std::function<float (int, int)>& input,
          const std::function<void (float, float, int)>& check)
{
    // The input generator is called for channel 0 before channel 1 on each sample, so generators
    // that draw from a shared juce::Random get their values in a fixed order.
    for (int n = 0; n < numSamples; ++n)
    {
        auto l = input (n, 0), r = input (n, 1);
        // processSample overwrites l and r in place, so check sees the outputs.
        processor.processSample (l, r);
        check (l, r, n);
    }
}

TEST (CompressorTest, SilenceGivesSilenceAndTheEnvelopesRelax)
{
    Compressor processor;
    processor.prepare ({ 44100.0f, 512 });
    processor.setCompression (0.5f);

    const auto silence = [] (int, int) { return 0.0f; };
    // Allows 1e-7 instead of exact zero for the crossover's anti-denormal offset.
    const auto expectSilent = [] (float l, float r, int n)
    {
        // The crossover's anti-denormal offset leaves a few nano-units, far below 24-bit resolution.
        ASSERT_LT (std::abs (l), 1.0e-7f) << n;
        ASSERT_LT (std::abs (r), 1.0e-7f) << n;
    };
    run (processor, 44100, silence, expectSilent);

    juce::Random random (5);
    // Half a second of full-scale noise builds up reduction in every stage.
    run (processor, 22050, [&] (int, int) { return 2.0f * random.nextFloat() - 1.0f; }, [] (float, float, int) {});
    // The envelope holds the squared reduction, so a value above 1 means more than 1 dB of
    // reduction.
    for (auto stage : allStages)
        ASSERT_GT (processor.getStage (stage).envelope, 1.0f) << stage;

    // After three seconds every reduction is below 0.03 dB and the output is silent again.
    run (processor, 3 * 44100, silence, [] (float, float, int) {});
    for (auto stage : allStages)
        EXPECT_LT (processor.getStage (stage).envelope, 1.0e-3f) << stage;
    // Once the envelopes have relaxed, the outputs must again be as quiet as at the start.
    run (processor, 100, silence, expectSilent);
}

TEST (CompressorTest, OutputNeverExceedsNineTenthsOfFullScale)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    juce::Random random (9);
    // All noise cases draw from this one generator, so their values depend on the order the cases
    // run in, but the 0.9 bound does not.
    const auto noise = [&random] (float amplitude) { return amplitude * (2.0f * random.nextFloat() - 1.0f); };

    struct Case
    {
        const char* name;
        std::function<float (int, int)> input;
    };

    // 64 × 0.7 = 44.8 models many voices summed. At 48 kHz a half period of 600 samples gives 1200
    // samples per cycle, which is 40 Hz. Bursts alternate 4800 samples (0.1 s) of silence and loud
    // noise. The last case puts NaN on every third sample and opposite infinities on the two
    // channels otherwise.
    const Case cases[] {
        { "full-scale noise", [&] (int, int) { return noise (1.0f); } },
        { "64 voices at 0.7 of full scale", [&] (int, int) { return noise (64.0f * 0.7f); } },
        { "full-scale square wave at 40 Hz", [] (int n, int) { return (n / 600) % 2 == 0 ? 1.0f : -1.0f; } },
        { "loud bursts after silence", [&] (int n, int) { return (n / 4800) % 2 == 0 ? 0.0f : noise (44.8f); } },
        { "constant 44.8", [] (int, int) { return 44.8f; } },
        { "alternating 1e30", [] (int n, int) { return n % 2 == 0 ? 1.0e30f : -1.0e30f; } },
        { "infinities and NaN", [] (int n, int channel) { return n % 3 == 0 ? nan : (channel == 0 ? inf : -inf); } },
    };

    // These give amounts 0.2, 0.6 and 1.0.
    for (const auto compression : { 0.0f, 0.5f, 1.0f })
    {
        for (const auto& c : cases)
        {
            // A new processor for each case keeps state left over from a NaN or infinite case out
            // of the next one.
            Compressor processor;
            processor.prepare ({ 48000.0f, 512 });
            processor.setCompression (compression);

            run (processor, 24000, c.input, [&] (float l, float r, int n)
            {
                // The bound is stricter than the full-scale limit a single BandCompressor keeps.
                ASSERT_TRUE (std::abs (l) <= 0.9f && std::abs (r) <= 0.9f)
                    << c.name << ", compression " << compression << ", sample " << n << ": " << l << ", " << r;
            });
        }
    }
}

// Tuples compare with exact float equality, so the checks that use them demand identical bits.
auto coefficients (const Crossover& c) { return std::make_tuple (c.cA, c.cB); }

auto states (const Crossover& c)
{
    return std::make_tuple (c.lpA[0], c.lpA[1], c.lpA[2], c.lpA[3], c.lpB[0], c.lpB[1], c.lpB[2], c.lpB[3],
                            c.history[0], c.history[1], c.history[2]);
}

auto coefficients (const BandCompressor& s)
{
    return std::make_tuple (s.sampleRate, s.b0, s.b1, s.b2, s.a1, s.a2, s.attackCoefficient, s.releaseCoefficient);
}

// The stage's side-chain filter history and its envelope.
auto states (const BandCompressor& s) { return std::make_tuple (s.x1, s.x2, s.y1, s.y2, s.envelope); }

// A processor that has run a second of noise at 44.1 kHz, so that every state holds something.
void warmUp (Compressor& processor)
{
    processor.prepare ({ 44100.0f, 512 });
    // The same compression and random seed give two warmed processors identical state, which is
    // why warm can stand for "nothing changed".
    processor.setCompression (0.7f);
    juce::Random random (2);
    run (processor, 44100, [&] (int, int) { return 2.0f * random.nextFloat() - 1.0f; }, [] (float, float, int) {});
}

TEST (CompressorTest, PreparingMoreThanOneHertzAwayRecomputesCoefficientsAndClearsTheCrossovers)
{
    struct Case
    {
        float rate;
        bool reinitialises;
    };

    // 44101 and 44099 are exactly one hertz away and keep everything; 44102 and 44098 are just
    // beyond and re-initialise.
    for (const auto c : { Case { 44100.0f, false }, Case { 44100.5f, false }, Case { 44101.0f, false }, Case { 44099.0f, false },
                          Case { 44102.0f, true }, Case { 44098.0f, true }, Case { 48000.0f, true } })
    {
        // processor is re-prepared, warm stays as it was, and fresh is prepared once at the asked
        // rate as the reference for a re-initialisation.
        Compressor processor, warm, fresh;
        warmUp (processor);
        warmUp (warm);
        fresh.prepare ({ c.rate, 512 });

        processor.prepare ({ c.rate, 512 });

        // What a re-initialisation leaves is what a new processor has at that rate.
        const auto& expected = c.reinitialises ? fresh : warm;
        // For 44100.5 the expected rate is warm's 44100, so a change within a hertz does not even
        // update the reported rate.
        EXPECT_EQ (processor.getSampleRate(), expected.getSampleRate()) << c.rate;
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (coefficients (processor.getCrossover (channel)), coefficients (expected.getCrossover (channel))) << c.rate;
            EXPECT_EQ (states (processor.getCrossover (channel)), states (expected.getCrossover (channel))) << c.rate;
        }
        for (auto stage : allStages)
        {
            // Stage coefficients follow the reference, including its sample rate.
            EXPECT_EQ (coefficients (processor.getStage (stage)), coefficients (expected.getStage (stage))) << c.rate;
            // The stages' filter and envelope states carry on through any change of rate.
            EXPECT_EQ (states (processor.getStage (stage)), states (warm.getStage (stage))) << c.rate;
        }
    }
}

TEST (CompressorTest, NonsenseRatesFallBackToSafeOnes)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float asked, used;
    };

    // NaN, zero and negative rates fall back to 44100; 100 is raised to 8000 and 1e12 is lowered
    // to 768000.
    for (const auto c : { Case { nan, 44100.0f }, Case { 0.0f, 44100.0f }, Case { -48000.0f, 44100.0f },
                          Case { 100.0f, 8000.0f }, Case { 1.0e12f, 768000.0f } })
    {
        Compressor processor;
        // Preparing at 48000 first shows the fallback is 44100 and not the previous rate.
        processor.prepare ({ 48000.0f, 512 });
        processor.prepare ({ c.asked, 512 });
        EXPECT_EQ (processor.getSampleRate(), c.used) << c.asked;
    }
}

// The low stage's threshold for an amount: amount 0.2 gives −14.976 dB and amount 1 gives −48 dB,
// the ends of the table.
float lowThresholdFor (float amount) { return 48.0f * (0.86f * (1.0f - amount)) - 48.0f; }

TEST (CompressorTest, FirstBlockRampsTheCompressionFromFullOverTwoHundredFiftySixSamples)
{
    Compressor processor;
    processor.prepare ({ 48000.0f, 512 });
    // Compression 0 targets amount 0.2, yet the threshold starts at amount 1's −48 dB.
    processor.setCompression (0.0f);

    const auto& low = processor.getStage (Compressor::lowStage);
    EXPECT_EQ (low.computer.threshold, -48.0f);

    run (processor, 300, [] (int, int) { return 0.0f; }, [&] (float, float, int n)
    {
        // After n + 1 samples the amount has moved linearly from 1 toward 0.2. For example n = 127
        // gives 0.6, so the threshold is 48 × 0.86 × 0.4 − 48 = −31.488 dB.
        const auto amount = n + 1 >= 256 ? 0.2f : 1.0f - 0.8f * (float) (n + 1) / 256.0f;
        ASSERT_NEAR (low.computer.threshold, lowThresholdFor (amount), 1.0e-3f) << n;
    });

    // A later preparation snaps to the last target, even in the middle of a ramp.
    processor.setCompression (1.0f);
    run (processor, 100, [] (int, int) { return 0.0f; }, [] (float, float, int) {});
    processor.prepare ({ 48000.0f, 512 });
    // The threshold is checked right after setCompression, with no sample processed, so the target
    // applies at once.
    processor.setCompression (1.0f);
    EXPECT_EQ (low.computer.threshold, -48.0f);
}

TEST (CompressorTest, ProcessingAllocatesNothing)
{
    Compressor processor;
    juce::Random random (4);

    // Counting starts before prepare, so allocations in prepare count as well.
    AllocationCounter::Scope scope;
    processor.prepare ({ 48000.0f, 512 });
    for (int block = 0; block < 4; ++block)
    {
        // The target changes every block (0, 0.25, 0.5, 0.75), so ramps run during the counted
        // processing.
        processor.setCompression (0.25f * (float) block);
        for (int n = 0; n < 512; ++n)
        {
            auto l = random.nextFloat(), r = -l;
            processor.processSample (l, r);
        }
    }
    EXPECT_EQ (scope.count(), 0u);
}
} // namespace

// A block-wise processor that rests on silence against one that computes every sample: a burst, a
// silence long enough to settle, an amount changed while resting, and sound again. Equal to the bit.
TEST (CompressorTest, RestingOnSilenceGivesExactlyWhatComputingEverySampleGives)
{
    // Both processors run under the same denormal flushing, which bit-exact comparison needs.
    juce::ScopedNoDenormals noDenormals;
    constexpr int blockSize = 64;
    Compressor resting, computing;
    resting.prepare ({ 48000.0f, 512 });
    computing.prepare ({ 48000.0f, 512 });

    // Even during the burst every third block is silent.
    const auto sound = [] (int n) { return (n / blockSize) % 3 == 0 ? 0.0f : 0.6f * std::sin (0.05f * (float) n); };
    std::vector<float> l (blockSize), r (blockSize);
    bool everRested = false;
    int samplesResting = 0;

    // The timeline in blocks: burst, 40 s of silence, a new amount during it, then sound again.
    const int burstEnd = 200, amountChange = 30000, soundAgain = 32000, end = 32400;
    for (int block = 0; block < end; ++block)
    {
        const auto amount = block < amountChange ? 0.25f : 0.8f;
        resting.setCompression (amount);
        computing.setCompression (amount);

        for (int i = 0; i < blockSize; ++i)
        {
            const auto n = block * blockSize + i;
            l[(size_t) i] = block < burstEnd || block >= soundAgain ? sound (n) : 0.0f;
            r[(size_t) i] = block < burstEnd || block >= soundAgain ? -0.5f * sound (n + 7) : 0.0f;
        }

        // Both processors get identical copies of the block.
        auto expectedL = l, expectedR = r;
        for (int i = 0; i < blockSize; ++i)
            computing.processSample (expectedL[(size_t) i], expectedR[(size_t) i]);
        resting.process (l.data(), r.data(), blockSize);

        ASSERT_EQ (l, expectedL) << "block " << block;
        ASSERT_EQ (r, expectedR) << "block " << block;
        everRested = everRested || resting.isResting();
        // Requiring more than 640000 resting samples, about 13 s at 48 kHz, shows that resting
        // covers most of the silence.
        samplesResting += resting.isResting() ? blockSize : 0;

        if (block == amountChange - 1)
            EXPECT_TRUE (resting.isResting()) << "settled within the silence";
        if (block == amountChange)
            EXPECT_FALSE (resting.isResting()) << "a new amount ramps, which is not a fixed point";
    }

    EXPECT_TRUE (everRested);
    // The final blocks carry sound, so the processor must have left its resting state.
    EXPECT_FALSE (resting.isResting());
    EXPECT_GT (samplesResting, blockSize * 10000);
}

// Blocks are compressed stage by stage over the block, four samples at a time where nothing depends on
// the sample before; ramps of the amount sample by sample. Both give what processSample gives, to the
// bit, whatever the block size, the amount and its changes, up to the limiters' levels.
TEST (CompressorTest, BlocksGiveExactlyWhatSamplesGive)
{
    juce::ScopedNoDenormals noDenormals;
    juce::Random random (3);

    // Clicks: noise bursts decaying over 3 ms, at random levels up to loud enough for the limiters.
    std::vector<float> input (48000);
    float level = 0.0f;
    for (size_t i = 0; i < input.size(); ++i)
    {
        if (i % 1500 == 0)
            level = 1.5f * random.nextFloat();
        input[i] = level * std::exp (-(float) (i % 1500) / 150.0f) * (2.0f * random.nextFloat() - 1.0f);
    }

    struct Case
    {
        float firstAmount, laterAmount;
        int blockSize;
    };

    // A block size of 7 leaves remainders after groups of four samples. 12000 gives only four
    // blocks, and the amount changes between cases or halfway through.
    for (const auto& c : { Case { 0.25f, 0.25f, 64 }, Case { 0.0f, 1.0f, 7 }, Case { 1.0f, 0.4f, 1000 }, Case { 0.6f, 0.6f, 12000 } })
    {
        Compressor blocks, samples;
        blocks.prepare ({ 96000.0f, c.blockSize });
        samples.prepare ({ 96000.0f, c.blockSize });

        std::vector<float> l ((size_t) c.blockSize), r ((size_t) c.blockSize);
        // A last partial block is skipped: with blocks of 7, 6857 blocks use 47999 samples and one
        // is left unused.
        for (size_t start = 0; start + l.size() <= input.size(); start += l.size())
        {
            const auto amount = start < input.size() / 2 ? c.firstAmount : c.laterAmount;
            blocks.setCompression (amount);
            samples.setCompression (amount);

            for (size_t i = 0; i < l.size(); ++i)
            {
                l[i] = input[start + i];
                // The right channel is the input scaled by −0.7 and shifted by five samples, so
                // the two channels differ.
                r[i] = -0.7f * input[(start + i + 5) % input.size()];
            }

            auto expectedL = l, expectedR = r;
            for (size_t i = 0; i < l.size(); ++i)
                samples.processSample (expectedL[i], expectedR[i]);
            blocks.process (l.data(), r.data(), c.blockSize);

            ASSERT_EQ (l, expectedL) << "blocks of " << c.blockSize << " from sample " << start;
            ASSERT_EQ (r, expectedR) << "blocks of " << c.blockSize << " from sample " << start;
        }
    }
}
