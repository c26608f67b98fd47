// The yardstick: the General MIDI sound font's guiro, played by fluidsynth.

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "GuiroMeasures.h"
#include "RecordedGuiro.h"

using namespace clickgen;

namespace
{
    ::testing::AssertionResult failsSaying (int note, const std::string& soundFont, const std::string& expected)
    {
        try
        {
            renderRecordedGuiro (note, yardstickVelocity, soundFont);
            return ::testing::AssertionFailure() << "rendered without complaint";
        }
        catch (const std::runtime_error& e)
        {
            if (std::string (e.what()).find (expected) == std::string::npos)
                return ::testing::AssertionFailure() << "said \"" << e.what() << "\", not \"" << expected << "\"";
            return ::testing::AssertionSuccess();
        }
    }
}

TEST (RecordedGuiro, BothNotesAreAScraperOnTheDrumChannel)
{
    // Played on any other channel, or as another note, these would be a piano or another drum.
    const auto shortGuiro = measureGuiro (renderRecordedGuiro (shortGuiroNote), yardstickRate);
    const auto longGuiro = measureGuiro (renderRecordedGuiro (longGuiroNote), yardstickRate);

    for (const auto* f : { &shortGuiro, &longGuiro })
    {
        EXPECT_GT (f->centroidHz, 3000.0);
        EXPECT_LT (f->centroidHz, 5000.0);
        EXPECT_LT (f->energyBelow707, 0.01);
        ASSERT_FALSE (f->onsets.empty());
        EXPECT_LT (f->onsets.front(), 0.02) << "the note starts with the render";
    }

    EXPECT_LT (shortGuiro.durationSeconds, 0.2);
    EXPECT_GT (longGuiro.durationSeconds, 0.3);
    EXPECT_GE (longGuiro.onsets.size(), 15u);
}

TEST (RecordedGuiro, SaysWhatIsMissing)
{
    EXPECT_TRUE (failsSaying (shortGuiroNote, "/nonexistent/FluidR3_GM.sf2", "/nonexistent/FluidR3_GM.sf2"));
    EXPECT_TRUE (failsSaying (shortGuiroNote, "/nonexistent/FluidR3_GM.sf2", "fluid-soundfont-gm"));

    // Given a file that is no sound font (this very source file), fluidsynth would play its default.
    EXPECT_TRUE (failsSaying (shortGuiroNote, WEXLA_SOURCE_DIR "/tests/tools/clickgen/RecordedGuiroTest.cpp", "is not a SoundFont 2 file"));

    const std::string path = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
    setenv ("PATH", "/nonexistent", 1);
    const auto withoutFluidsynth = failsSaying (longGuiroNote, generalMidiSoundFont, "apt-get install fluidsynth");
    setenv ("PATH", path.c_str(), 1);
    EXPECT_TRUE (withoutFluidsynth);
}
