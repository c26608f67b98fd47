// The committed click bank beside the recorded guiro: every stick, heard as the bank itself and as
// long and short strokes played from the archive, against the recording measured here and now.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ClickModel.h"
#include "ContentTargets.h"
#include "GuiroMeasures.h"
#include "RecordedGuiro.h"
#include "StrokeRender.h"
#include "WavFile.h"

using namespace clickgen;

namespace
{
    // The archive is owned by a unique_ptr that TearDownTestSuite releases. Both recorded profiles
    // are rendered once, at yardstickRate, and every test reuses them.
    class GuiroTargets : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            archive = std::make_unique<std::vector<uint8_t>> (readFile (WEXLA_SOURCE_DIR "/resources/samples.zmub"));
            // Index 0 holds the short guiro note and index 1 the long one. The stick test reads
            // them in that order.
            for (int i = 0; i < 2; ++i)
                recorded[i] = octaveBandProfile (renderRecordedGuiro (i == 0 ? shortGuiroNote : longGuiroNote), yardstickRate);
        }

        static void TearDownTestSuite() { archive.reset(); }

        static std::unique_ptr<std::vector<uint8_t>> archive;
        static OctaveProfile recorded[2];
    };

    std::unique_ptr<std::vector<uint8_t>> GuiroTargets::archive;
    OctaveProfile GuiroTargets::recorded[2];
}

TEST_F (GuiroTargets, EveryStickSoundsLikeTheRecordedScraper)
{
    for (int s = 0; s < numSticks; ++s)
    {
        // targetsFor supplies each stick's limits. checksCentroid decides whether that stick's
        // centroid range is tested at all.
        const auto targets = targetsFor (s);
        for (const auto& rendering : stickRenderings (*archive, s, yardstickPressure))
        {
            SCOPED_TRACE (std::string (getStickName (s)) + ", " + rendering.name);
            const auto profile = octaveBandProfile (rendering.samples, sampleRate);
            EXPECT_LE (profileDistanceDb (profile, recorded[0]), targets.maxProfileDistanceDb) << "short guiro";
            EXPECT_LE (profileDistanceDb (profile, recorded[1]), targets.maxProfileDistanceDb) << "long guiro";
            EXPECT_LT (energyShareBelow (rendering.samples, sampleRate), targets.maxEnergyBelow707);

            if (targets.checksCentroid)
            {
                const double centroid = spectralCentroidHz (rendering.samples, sampleRate);
                EXPECT_GE (centroid, minCentroidHz);
                EXPECT_LE (centroid, maxCentroidHz);
            }
        }
    }
}

TEST_F (GuiroTargets, TheStrokesPlayTheTeethTheyAreMadeOf)
{
    for (int s = 0; s < numSticks; ++s)
    {
        SCOPED_TRACE (getStickName (s));
        // The long stroke must produce exactly 24 detected teeth at about 1000 / 15 ≈ 66.7 per
        // second, a 15 ms mean gap. The gaps must also vary by more than 0.1.
        const auto longOnsets = detectToothOnsets (renderStroke (*archive, longStroke (s, yardstickPressure)), sampleRate);
        ASSERT_EQ (24u, longOnsets.size());
        EXPECT_NEAR (1000.0 / 15.0, teethPerSecond (longOnsets), 5.0);
        EXPECT_GT (gapVariation (longOnsets), 0.1) << "the gaps are uneven";

        const auto shortOnsets = detectToothOnsets (renderStroke (*archive, shortStroke (s, yardstickPressure)), sampleRate);
        // The short stroke must produce exactly four teeth, from first to last within 32 ms.
        ASSERT_EQ (4u, shortOnsets.size());
        EXPECT_LE (shortOnsets.back() - shortOnsets.front(), 0.032);
    }
}
