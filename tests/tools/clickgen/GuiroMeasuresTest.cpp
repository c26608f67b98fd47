// The measures that hold a render beside the recorded guiro, on signals whose answers are known.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DetMath.h"
#include "GuiroMeasures.h"
#include "Random.h"

using namespace clickgen;

namespace
{
    constexpr double rate = 44100.0;

    // Equal sines faded in and out (a Hann window), so that no edge spreads them over other octaves.
    std::vector<float> sines (std::initializer_list<double> frequencies, double seconds = 1.0)
    {
        std::vector<float> x ((size_t) (seconds * rate), 0.0f);
        for (size_t n = 0; n < x.size(); ++n)
        {
            const double fade = 0.5 - 0.5 * std::cos (2.0 * pi * (double) n / (double) x.size());
            for (double f : frequencies)
                x[n] += (float) (0.25 * fade * std::sin (2.0 * pi * f * (double) n / rate));
        }
        return x;
    }

    std::vector<float> whiteNoise (double seconds, uint64_t seed = 7)
    {
        Random random (seed);
        std::vector<float> x ((size_t) (seconds * rate));
        for (auto& v : x)
            v = (float) (0.1 * random.bell());
        return x;
    }

    // Noise bursts falling by 1/e every decayMs at the given times, over steady noise floorDb below
    // their start: teeth with the rasp between them.
    struct ToothTrain
    {
        std::vector<double> onsets { 0.020, 0.034, 0.052, 0.063, 0.081, 0.090, 0.112, 0.125, 0.141, 0.160 };
        double decayMs = 2.0;
        double floorDb = -20.0;

        std::vector<float> render() const
        {
            Random random (11);
            std::vector<float> x ((size_t) (0.2 * rate));
            for (size_t n = 0; n < x.size(); ++n)
            {
                const double t = (double) n / rate;
                double power = std::pow (10.0, floorDb / 10.0);
                for (double onset : onsets)
                    if (t >= onset)
                        power += std::exp (-2.0 * (t - onset) * 1000.0 / decayMs);
                x[n] = (float) (0.1 * std::sqrt (power) * random.bell());
            }
            return x;
        }
    };

    double meanGap (const std::vector<double>& onsets)
    {
        return (onsets.back() - onsets.front()) / (double) (onsets.size() - 1);
    }
}

TEST (OctaveBandProfile, PutsASineInItsOwnOctaveAndFloorsTheRest)
{
    const struct { double frequency; int band; } cases[] { { 125.0, 0 }, { 1000.0, 3 }, { 2700.0, 4 }, { 2950.0, 5 }, { 16000.0, 7 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequency);
        const auto profile = octaveBandProfile (sines ({ c.frequency }), rate);
        for (int b = 0; b < numOctaveBands; ++b)
            EXPECT_NEAR (b == c.band ? 0.0 : -40.0, profile[(size_t) b], 0.2) << "band " << b;
    }
}

TEST (OctaveBandProfile, RisesThreeDecibelsAnOctaveForWhiteNoise)
{
    const auto profile = octaveBandProfile (whiteNoise (4.0), rate);

    // Each octave holds twice the frequencies of the one below; the top one is cut short at Nyquist.
    for (int b = 1; b < numOctaveBands - 1; ++b)
        EXPECT_NEAR (3.01, profile[(size_t) b] - profile[(size_t) b - 1], 0.4) << "band " << b;

    // Together the bands hold all but what lies below 88 Hz.
    double total = 0.0;
    for (auto level : profile)
        total += std::pow (10.0, level / 10.0);
    EXPECT_NEAR (1.0, total, 0.01);
}

TEST (ProfileDistance, IsTheRmsOfTheBandDifferences)
{
    OctaveProfile a {}, shifted {}, oneBand {};
    for (size_t b = 0; b < a.size(); ++b)
    {
        a[b] = -3.0 * (double) b;
        shifted[b] = a[b] - 5.0;
        oneBand[b] = a[b];
    }
    oneBand[4] += 8.0;

    EXPECT_DOUBLE_EQ (0.0, profileDistanceDb (a, a));
    EXPECT_DOUBLE_EQ (5.0, profileDistanceDb (a, shifted));
    EXPECT_NEAR (8.0 / std::sqrt (8.0), profileDistanceDb (oneBand, a), 1e-12);
}

TEST (SpectralMeasures, CentroidAndLowShareOfKnownSpectra)
{
    EXPECT_NEAR (2000.0, spectralCentroidHz (sines ({ 2000.0 }), rate), 10.0);
    EXPECT_NEAR (2000.0, spectralCentroidHz (sines ({ 1000.0, 3000.0 }), rate), 10.0);

    EXPECT_NEAR (0.5, energyShareBelow (sines ({ 300.0, 3000.0 }), rate), 0.01);
    EXPECT_NEAR (1.0, energyShareBelow (sines ({ 650.0 }), rate), 0.01);
    EXPECT_NEAR (0.0, energyShareBelow (sines ({ 800.0 }), rate), 0.01);
    EXPECT_NEAR (1.0, energyShareBelow (sines ({ 800.0 }), rate, 1000.0), 0.01);
}

TEST (ToothMeasures, FindEveryToothOfATrainAndItsTiming)
{
    const ToothTrain train;
    const auto x = train.render();
    const auto onsets = detectToothOnsets (x, rate);

    ASSERT_EQ (train.onsets.size(), onsets.size());
    for (size_t i = 0; i < onsets.size(); ++i)
        EXPECT_NEAR (train.onsets[i], onsets[i], 0.001) << "tooth " << i + 1;

    EXPECT_NEAR (gapVariation (train.onsets), gapVariation (onsets), 0.05);
    EXPECT_NEAR (1.0 / meanGap (train.onsets), teethPerSecond (onsets), 1.0);

}

TEST (ToothMeasures, TheRaspLevelFollowsTheFloorBetweenTheTeeth)
{
    for (double floorDb : { -12.0, -16.0, -20.0, -24.0 })
    {
        ToothTrain train;
        train.floorDb = floorDb;
        const auto x = train.render();

        // Between the teeth only the floor is left; over their first 2 ms the teeth hold the floor
        // and on average (1 - e^-2) / 2 of their start's power, falling by 1/e every 2 ms.
        const double floorPower = std::pow (10.0, floorDb / 10.0);
        const double expected = 10.0 * std::log10 (floorPower / (floorPower + 0.5 * (1.0 - std::exp (-2.0))));
        EXPECT_NEAR (expected, raspLevelDb (x, rate, detectToothOnsets (x, rate)), 2.0) << floorDb;
    }
}

TEST (ToothMeasures, AToothLastsUntilItFalls20DecibelsOrSinksIntoTheRasp)
{
    // Power falls by 1/e every half decay time: 20 dB in ln(10) decay times, and down to a floor
    // F dB below the start in F / 20 of that, where tooth and floor sum to 3 dB above the floor.
    const struct { double decayMs, floorDb, lengthMs; } cases[] {
        { 2.0, -60.0, 2.0 * std::log (10.0) },
        { 1.0, -60.0, 1.0 * std::log (10.0) },
        { 2.0, -15.0, 2.0 * std::log (10.0) * 15.0 / 20.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.decayMs);
        SCOPED_TRACE (c.floorDb);
        ToothTrain train;
        train.decayMs = c.decayMs;
        train.floorDb = c.floorDb;
        const auto x = train.render();

        // Onsets are found up to half the 1 ms envelope early, and the envelope lags the fall by as
        // much again.
        const double length = toothLengthMs (x, rate, detectToothOnsets (x, rate));
        EXPECT_GE (length, c.lengthMs - 0.3);
        EXPECT_LE (length, c.lengthMs + 1.2);
    }
}

TEST (ToothMeasures, SteadyNoiseAndSilenceHaveNoTeeth)
{
    EXPECT_TRUE (detectToothOnsets (whiteNoise (0.5), rate).empty());
    EXPECT_TRUE (detectToothOnsets (std::vector<float> (22050, 0.0f), rate).empty());
    EXPECT_TRUE (detectToothOnsets ({}, rate).empty());
}

TEST (ToothMeasures, TooFewTeethGiveZeroes)
{
    const std::vector<float> x (4410, 0.1f);
    for (const std::vector<double>& onsets : { std::vector<double> {}, std::vector<double> { 0.01 } })
    {
        EXPECT_EQ (0.0, gapVariation (onsets));
        EXPECT_EQ (0.0, teethPerSecond (onsets));
        EXPECT_EQ (0.0, raspLevelDb (x, rate, onsets));
    }

    // Two onsets make one gap: a rate, but no variation yet.
    EXPECT_EQ (0.0, gapVariation ({ 0.01, 0.02 }));
    EXPECT_NEAR (100.0, teethPerSecond ({ 0.01, 0.02 }), 1e-9);
}

TEST (SoundingDuration, SpansTheSoundAndNotTheSilenceRoundIt)
{
    std::vector<float> x ((size_t) (0.5 * rate), 0.0f);
    const auto burst = whiteNoise (0.1);
    std::copy (burst.begin(), burst.end(), x.begin() + (long) (0.2 * rate));

    // The 5 ms envelope reaches a little past each end.
    EXPECT_NEAR (0.105, soundingDuration (x, rate), 0.003);
    EXPECT_EQ (0.0, soundingDuration (std::vector<float> (1000, 0.0f), rate));
}
