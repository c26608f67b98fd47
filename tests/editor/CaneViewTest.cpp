/*
 * Tests the cane view in three ways: the mapping from a position to one of 34 frames, which frame
 * and which set (resting or playing) it actually draws, and how it reports pictures that fail to
 * load. The rendering tests give the view fake resources whose frames are flat colours encoding
 * set and number, so one pixel read back through frameNumberAt tells what was drawn. The view
 * reads the position from the callback given to setPositionSource each time it is drawn, and
 * update(bool) picks the set.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editor/CaneView.h"

using namespace wexla;

namespace
{
using namespace EditorTestSupport;

// Traced: 0.5 × 34 = 17; just below and above 1/34 give 0 and 1; negative, huge and infinite
// positions clamp to 0 or 33, and NaN gives 0.
TEST (CaneViewTest, FrameIndexCutsThePositionRangeInto34Parts)
{
    const struct
    {
        float position;
        int frame; // 0-based
    } cases[] = {
        { 0.0f, 0 },
        { 0.5f, 17 },
        { 0.99f, 33 },
        { 1.0f / 34.0f - 1e-6f, 0 },
        { 1.0f / 34.0f + 1e-6f, 1 },
        { 127.0f / 128.0f, 33 }, // the wheel's highest value
        { 1.0f, 33 },
        { -0.5f, 0 },
        { 1e30f, 33 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 33 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CaneView::frameIndexFor (c.position), c.frame) << c.position;
}

// The view is sized once and wired to the fixture's own position field, so each case only assigns
// that field before rendering.
class CaneViewRenderTest : public ::testing::Test
{
protected:
    CaneViewRenderTest()
    {
        view.setSize (375, 360);
        view.setPositionSource ([this] { return position; });
    }

    // The frame drawn at a point of the view, and which set it belongs to.
    int frameAt (juce::Point<int> point, bool& playingSet)
    {
        // frameNumberAt gives the 1-based frame number, or 0 when the pixel is not a solid frame
        // colour, and sets playingSet from the pixel's green.
        return frameNumberAt (render (view).getPixelAt (point.x, point.y), playingSet);
    }

    float position = 0.0f;
    CaneView view { fakeResources() };
};

// Frame numbers are 1-based: position 0.5 is index 17, drawn as frame 18.
TEST_F (CaneViewRenderTest, DrawsTheFrameForThePositionTarget)
{
    const struct
    {
        float position;
        int frameNumber;
    } cases[] = { { 0.0f, 1 }, { 0.5f, 18 }, { 0.99f, 34 } };

    for (const bool playing : { false, true })
    {
        // The set chosen here stays in force while the position changes below.
        view.update (playing);

        for (const auto& c : cases)
        {
            position = c.position;
            // Starting from the wrong value makes the set check fail if no frame was drawn,
            // because frameNumberAt leaves playingSet untouched then.
            bool playingSet = ! playing;

            // Both sets fill the whole 375 × 360 area.
            for (const auto point : { juce::Point<int> { 1, 1 }, { 187, 180 }, { 373, 358 } })
            {
                EXPECT_EQ (frameAt (point, playingSet), c.frameNumber) << c.position << " at " << point.toString();
                EXPECT_EQ (playingSet, playing);
            }
        }
    }
}

// With no source the view shows frame 1 of the resting set.
TEST_F (CaneViewRenderTest, WithoutAPositionSourceShowsTheFirstFrame)
{
    CaneView unconnected { fakeResources() };
    unconnected.setSize (375, 360);
    bool playingSet = true;
    EXPECT_EQ (frameNumberAt (render (unconnected).getPixelAt (187, 180), playingSet), 1);
    EXPECT_FALSE (playingSet);
}

TEST (CaneViewLoadTest, AMissingFrameIsReportedOnceAndOnlyItsPositionShowsNoCane)
{
    ::testing::internal::CaptureStdout();
    // Only resting frame 5 is missing, and construction must print exactly one line for it.
    CaneView view { fakeResources ({ "candycaneoff5_png" }) };
    const auto output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ (output, "Couldn't load image!\n");

    float position = 0.0f;
    view.setSize (375, 360);
    view.setPositionSource ([&position] { return position; });

    bool playingSet = true;
    // 4.5 / 34 lies mid-way through index 4, which is frame number 5.
    position = 4.5f / 34.0f; // frame 5
    // Alpha 0 means nothing is drawn there: no other frame is shown in its place.
    EXPECT_EQ (render (view).getPixelAt (187, 180).getAlpha(), 0);

    position = 5.5f / 34.0f;
    EXPECT_EQ (frameNumberAt (render (view).getPixelAt (187, 180), playingSet), 6);

    // The playing set still has frame 5, so after switching sets the same position draws it.
    view.update (true);
    position = 4.5f / 34.0f;
    EXPECT_EQ (frameNumberAt (render (view).getPixelAt (187, 180), playingSet), 5);
    EXPECT_TRUE (playingSet);
}

TEST (CaneViewLoadTest, EveryFrameMissingGivesOneLineEachAndAnEmptyView)
{
    ::testing::internal::CaptureStdout();
    // Every lookup fails.
    CaneView view { [] (const char*, int& size) -> const char* { size = 0; return nullptr; } };
    const auto output = ::testing::internal::GetCapturedStdout();

    // 68 is 34 frames in each of two sets; the double-resolution twins asked for (136 names below)
    // add no lines.
    EXPECT_EQ (juce::StringArray::fromLines (output.c_str()).size(), 68 + 1); // the last line is empty
    EXPECT_EQ (juce::String (output).replace ("Couldn't load image!\n", ""), "");

    view.setSize (375, 360);
    EXPECT_EQ (render (view).getPixelAt (187, 180).getAlpha(), 0);
}

TEST (CaneViewLoadTest, AsksForBothSetsOfFramesAndTheirTwinsByNumberWithoutLeadingZeros)
{
    juce::StringArray asked;
    ::testing::internal::CaptureStdout();
    CaneView view { [&asked] (const char* name, int& size) -> const char* { asked.add (name); size = 0; return nullptr; } };
    ::testing::internal::GetCapturedStdout();

    // 136 = 34 numbers × 2 sets × 2 resolutions, asked per number in the order on, on-2x, off,
    // off-2x: number n's "on" is at 4 × (n − 1), so number 7 is at 24 and number 34's off-2x is at
    // 135.
    ASSERT_EQ (asked.size(), 136);
    EXPECT_EQ (asked[0], "candycaneon1_png");
    EXPECT_EQ (asked[1], "candycaneon12x_png");
    EXPECT_EQ (asked[2], "candycaneoff1_png");
    EXPECT_EQ (asked[24], "candycaneon7_png");
    EXPECT_EQ (asked[134], "candycaneoff34_png");
    EXPECT_EQ (asked[135], "candycaneoff342x_png");
}
} // namespace
