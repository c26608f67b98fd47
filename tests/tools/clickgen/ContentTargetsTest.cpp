// The sound targets, checked on the content as committed: the click archive and the room response
// that the plug-in compiles in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Analysis.h"
#include "ClickBank.h"
#include "ContentTargets.h"
#include "GuiroMeasures.h"
#include "PressureLevels.h"
#include "WavFile.h"

using namespace clickgen;

namespace
{
    // Takes the values by copy so that sorting leaves the caller's vector alone. With an odd count
    // it returns the middle value; with an even count it averages the two middle ones, so {1, 3,
    // 4, 9} gives 3.5. The callers always pass at least one value.
    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    }

    // Normalised correlation at zero lag over the shorter of the two.
    double correlation (const std::vector<float>& a, const std::vector<float>& b)
    {
        // Sums in double although the samples are float. By Cauchy-Schwarz the result lies in [-1,
        // 1], and a take that is only a scaled copy of another gives exactly 1 whatever its level.
        double ab = 0.0, aa = 0.0, bb = 0.0;
        for (size_t n = 0; n < std::min (a.size(), b.size()); ++n)
        {
            ab += (double) a[n] * b[n];
            aa += (double) a[n] * a[n];
            bb += (double) b[n] * b[n];
        }
        return ab / std::sqrt (aa * bb);
    }

    // Loads the committed archive, its measurements and the room response once for the whole
    // suite, not once per test. The three are raw static pointers, created in SetUpTestSuite and
    // deleted in TearDownTestSuite; every TEST_F reads through them.
    class ContentTargets : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            archive = new std::vector<uint8_t> (readFile (WEXLA_SOURCE_DIR "/resources/samples.zmub"));
            // Has to come after the archive line, because it measures *archive. The first test
            // checks that there is one measurement for each bank click.
            clicks = new std::vector<ClickMeasurement> (measureClickArchive (*archive));
            room = new WavData (readWav16 (readFile (WEXLA_SOURCE_DIR "/resources/room.wav")));
        }

        static void TearDownTestSuite()
        {
            delete archive;
            delete clicks;
            delete room;
        }

        static const ClickMeasurement& click (int stick, int pressure, int ridge, int take)
        {
            // Assumes the measurements are stored in bankIndex order, so a click's stick,
            // pressure, ridge and take map straight to its slot.
            return (*clicks)[bankIndex ({ stick, pressure, ridge, take })];
        }

        // A ridge's level at one pressure, in dB of energy averaged over its takes.
        static double meanLevelDb (int stick, int pressure, int ridge)
        {
            // Averages power, not decibels. Takes at 0 dB and -10 dB give (1 + 0.1) / 2 = 0.55,
            // which is -2.6 dB, not -5 dB.
            double energy = 0.0;
            for (int t = 0; t < numTakes; ++t)
                energy += std::pow (10.0, click (stick, pressure, ridge, t).energyDb / 10.0);
            return 10.0 * std::log10 (energy / numTakes);
        }

        static double medianCentroid (int stick, int pressure)
        {
            // Pools every ridge and take at one pressure, so that one odd click cannot move the
            // result the way it would move a mean.
            std::vector<double> values;
            for (int t = 0; t < numTakes; ++t)
                for (int r = 0; r < numRidges; ++r)
                    values.push_back (click (stick, pressure, r, t).centroidHz);
            return median (values);
        }

        static std::vector<uint8_t>* archive;
        static std::vector<ClickMeasurement>* clicks;
        static WavData* room;
    };

    std::vector<uint8_t>* ContentTargets::archive = nullptr;
    std::vector<ClickMeasurement>* ContentTargets::clicks = nullptr;
    WavData* ContentTargets::room = nullptr;
}

//==============================================================================
TEST_F (ContentTargets, EveryClickHasItsLengthLevelAndEnding)
{
    // An ASSERT, because a short or empty list would make the checks below pass without testing
    // the whole bank.
    ASSERT_EQ (numBankClicks, clicks->size());
    double loudest = 0.0;

    for (const auto& m : *clicks)
    {
        SCOPED_TRACE (clickName (m.click));
        EXPECT_GE (m.frames, (uint32_t) minClickFrames);
        EXPECT_LE (m.frames, (uint32_t) maxClickFrames);
        // The level rule's 27.5 dB below the loudest, less a stick's, a ridge's and a take's
        // differences: still some seven bits of a click's own.
        EXPECT_GE (toDb (m.peak), quietestClickPeakDbfs);
        // The click's DC offset must be under 1% of its peak.
        EXPECT_LT (std::fabs (m.mean), 0.01 * m.peak);
        // The tail peak must be at least 40 dB below the click's own peak, which is a ratio of
        // 0.01 or less.
        EXPECT_LE (toDb (m.tailPeak / m.peak), -40.0);
        loudest = std::max (loudest, m.peak);
    }

    // Headroom: the loudest click of the bank peaks where the level rule puts it, and no higher.
    EXPECT_NEAR (loudestClickPeakDbfs, toDb (loudest), 0.1);
}

TEST_F (ContentTargets, EveryPressureStepIsAsMuchLouderAsTheRuleSays)
{
    // Each pressure index from 1 up is compared with the one below it, so there are numPressures -
    // 1 steps for each stick.
    for (int s = 0; s < numSticks; ++s)
    {
        for (int p = 1; p < numPressures; ++p)
        {
            SCOPED_TRACE (std::string (getStickName (s)) + ", pressure index " + std::to_string (p));
            std::vector<double> steps;
            for (int r = 0; r < numRidges; ++r)
            {
                // Take by take the levels scatter a little; a ridge's mean over its takes must rise.
                const double step = meanLevelDb (s, p, r) - meanLevelDb (s, p - 1, r);
                EXPECT_GT (step, 0.5 * pressureStepDb) << "ridge " << r + 1;
                steps.push_back (step);
            }

            EXPECT_NEAR (pressureStepDb, median (steps), pressureStepTolerance);
        }
    }
}

TEST_F (ContentTargets, HarderPressureSoundsBrighter)
{
    // The median centroid has to rise strictly with each pressure step, stick by stick.
    for (int s = 0; s < numSticks; ++s)
        for (int p = 1; p < numPressures; ++p)
            EXPECT_GT (medianCentroid (s, p), medianCentroid (s, p - 1)) << getStickName (s) << ", pressure index " << p;
}

TEST_F (ContentTargets, SteelIsBrightestAndBambooDarkestByAClearMargin)
{
    // Each stick's centroid is the median over all of its clicks, at every pressure, ridge and
    // take.
    double centroid[numSticks];
    for (int s = 0; s < numSticks; ++s)
    {
        std::vector<double> values;
        for (const auto& m : *clicks)
            if (m.click.stick == s)
                values.push_back (m.centroidHz);
        centroid[s] = median (values);
    }

    // The stick indices are taken as the bank orders them.
    const int hardwood = 0, steel = 1, bamboo = 2;
    // The two 15% margins chain together, so steel must be at least 1.15 × 1.15 ≈ 1.32 times
    // bamboo.
    EXPECT_GE (centroid[steel], 1.15 * centroid[hardwood]);
    EXPECT_GE (centroid[hardwood], 1.15 * centroid[bamboo]);
}

TEST_F (ContentTargets, EachRidgeKeepsItsOwnStrengthAtEveryPressure)
{
    // A ridge's level relative to the median ridge, at one pressure; hand-cut ridges differ, and a
    // ridge is the same ridge however hard it is played.
    auto ridgeStrengths = [this] (int s, int p)
    {
        std::vector<double> levels;
        for (int r = 0; r < numRidges; ++r)
            levels.push_back (meanLevelDb (s, p, r));
        // Subtracting the median ridge cancels how loud the pressure is overall. What is left to
        // compare is only the pattern across the ridges.
        const double middle = median (levels);
        for (auto& l : levels)
            l -= middle;
        return levels;
    };

    for (int s = 0; s < numSticks; ++s)
    {
        // The lightest pressure is the reference pattern. Its largest deviation must reach 1.5 dB,
        // so that the ridges really differ before their sameness across pressures is checked.
        const auto lightest = ridgeStrengths (s, 0);
        double spread = 0.0;
        for (auto l : lightest)
            spread = std::max (spread, std::fabs (l));
        EXPECT_GE (spread, 1.5) << getStickName (s) << ": the ridges should not all be alike";

        for (int p = 1; p < numPressures; ++p)
        {
            // At every heavier pressure, each ridge's relative level must stay within 1.5 dB of
            // where it stood at the lightest pressure.
            const auto other = ridgeStrengths (s, p);
            for (int r = 0; r < numRidges; ++r)
                EXPECT_NEAR (lightest[(size_t) r], other[(size_t) r], 1.5) << getStickName (s) << ", pressure index " << p << ", ridge " << r + 1;
        }
    }
}

TEST_F (ContentTargets, TakesOfAClickAreSeparateDrawsAtAlmostTheSameLevel)
{
    for (int s = 0; s < numSticks; ++s)
    for (int p = 0; p < numPressures; ++p)
    for (int r = 0; r < numRidges; ++r)
    {
        const double mean = meanLevelDb (s, p, r);
        std::vector<std::vector<float>> takes;
        for (int t = 0; t < numTakes; ++t)
        {
            // Each take's energy must lie within 1.5 dB of the energy mean of its ridge's takes.
            EXPECT_NEAR (mean, click (s, p, r, t).energyDb, 1.5) << clickName ({ s, p, r, t });
            takes.push_back (decodeClick (*archive, { s, p, r, t }));
        }

        // Another draw of the noise, not the same sound again at another level.
        for (int a = 0; a < numTakes; ++a)
            for (int b = a + 1; b < numTakes; ++b)
                EXPECT_LT (std::fabs (correlation (takes[(size_t) a], takes[(size_t) b])), 0.8)
                    << clickName ({ s, p, r, a }) << " and take " << b + 1;
    }
}

TEST_F (ContentTargets, TakesOfARidgeShareItsColour)
{
    for (int s = 0; s < numSticks; ++s)
    {
        for (int p = 0; p < numPressures; ++p)
        {
            // The octaves from 1 kHz up, where the strike sounds; a click is too short to tell the
            // lower ones apart from its noise.
            std::vector<OctaveProfile> profiles;
            for (int r = 0; r < numRidges; ++r)
            {
                for (int t = 0; t < numTakes; ++t)
                {
                    auto profile = octaveBandProfile (decodeClick (*archive, { s, p, r, t }), sampleRate);
                    // Zeroes bands 0 to 2. Each then contributes 0 dB of difference to every
                    // distance, so only the bands from 1 kHz up decide the result.
                    std::fill (profile.begin(), profile.begin() + 3, 0.0);
                    profiles.push_back (profile);
                }
            }

            double sameRidge = 0.0, otherRidges = 0.0;
            int sameCount = 0, otherCount = 0;
            for (size_t a = 0; a < profiles.size(); ++a)
            {
                for (size_t b = a + 1; b < profiles.size(); ++b)
                {
                    const double d = profileDistanceDb (profiles[a], profiles[b]);
                    const bool same = a / numTakes == b / numTakes;
                    (same ? sameRidge : otherRidges) += d;
                    ++(same ? sameCount : otherCount);
                }
            }

            // The mean distance between takes of the same ridge must be under 85% of the mean
            // distance between takes of different ridges.
            EXPECT_LT (sameRidge / sameCount, 0.85 * otherRidges / otherCount) << getStickName (s) << ", pressure index " << p;
        }
    }
}

TEST_F (ContentTargets, NoTwoClicksAreTheSame)
{
    // A set of vectors compares them sample by sample. Equal sizes therefore mean that every
    // decoded click differs from every other in at least one sample.
    std::set<std::vector<float>> distinct;
    for (const auto& m : *clicks)
        distinct.insert (decodeClick (*archive, m.click));

    EXPECT_EQ (clicks->size(), distinct.size());
}

//==============================================================================
TEST_F (ContentTargets, TheRoomIsAStereoResponseOfTheAgreedLength)
{
    EXPECT_EQ (2, room->channels);
    EXPECT_EQ (44100, room->sampleRate);
    // 20384 frames at 44100 Hz is about 0.462 s.
    EXPECT_EQ (20384u, room->getNumFrames());
}

TEST_F (ContentTargets, TheRoomStartsWithReflectionsNotWithTheDirectSound)
{
    const auto m = measureRoom (*room);
    // The response must be at least 40 dB down in its first millisecond. It must also show its
    // first arrival at 1 ms or later, peak within 30 ms and hold at least four early reflections.
    EXPECT_LE (m.firstMillisecondDb, -40.0);
    EXPECT_GE (m.firstArrivalMs, 1.0);
    EXPECT_LE (m.peakMs, 30.0);
    EXPECT_GE (m.earlyReflections, 4);
}

TEST_F (ContentTargets, TheRoomDecaysAsADenseExponentialTail)
{
    const auto m = measureRoom (*room);
    // Every entry of reverbTime must lie between 0.25 and 0.6.
    for (double t : m.reverbTime)
    {
        EXPECT_GE (t, 0.25);
        EXPECT_LE (t, 0.6);
    }

    EXPECT_LE (m.decayFitError, 1.5);
    EXPECT_GE (m.echoDensity, 0.8);
    EXPECT_LE (m.lastTenMsDb, -60.0);
}

TEST_F (ContentTargets, TheRoomsChannelsAreDecorrelated)
{
    // Only the size of the correlation counts, so strongly opposed channels fail just as strongly
    // matched ones do.
    EXPECT_LT (std::fabs (measureRoom (*room).correlation), 0.3);
}
