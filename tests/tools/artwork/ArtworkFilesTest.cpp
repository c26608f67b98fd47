/*
 * Checks the committed artwork pictures against one list of names and sizes: each loads at its
 * listed size, each cane frame stays under a file-size limit, and regenerating the whole set with
 * ArtworkSet::writeAll into a temporary directory gives the same bytes. All three tests walk
 * expectedPictures, so a picture added to the tool must be added there too.
 */
#include "ArtworkSet.h"
#include "ArtworkTestSupport.h"

#include <vector>

namespace wexla::artwork::test
{

namespace
{
    struct ExpectedPicture
    {
        juce::String name;
        int width, height;
    };

    std::vector<ExpectedPicture> expectedPictures()
    {
        std::vector<ExpectedPicture> pictures {
            { "bg", 639, 336 },         { "bg2x", 1276, 672 },
            { "helptext", 212, 86 },    { "helptext2x", 422, 170 },
            { "questionoff", 44, 37 },  { "questionoff2x", 87, 72 },
            { "holdnoteoff", 50, 32 },  { "holdnoteoff2x", 99, 63 },
            { "holdnoteon", 50, 32 },   { "holdnoteon2x", 99, 63 },
            { "snowmask", 190, 87 },
        };

        // 34 frames of four pictures each make the 136 cane pictures, 147 with the eleven above;
        // idle 1× frames are 375 × 360 and playing ones 343 × 330, both at 750 × 720 in 2×.
        for (int frame = 1; frame <= 34; ++frame)
        {
            pictures.push_back ({ "candycaneoff" + juce::String (frame), 375, 360 });
            pictures.push_back ({ "candycaneoff" + juce::String (frame) + "2x", 750, 720 });
            pictures.push_back ({ "candycaneon" + juce::String (frame), 343, 330 });
            pictures.push_back ({ "candycaneon" + juce::String (frame) + "2x", 750, 720 });
        }

        return pictures;
    }
} // namespace

using ArtworkFiles = ArtworkTest;

TEST_F (ArtworkFiles, EveryPictureIsCommittedAtItsSize)
{
    for (const auto& expected : expectedPictures())
    {
        SCOPED_TRACE (expected.name.toStdString());
        const auto image = loadResource (expected.name);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), expected.width);
        EXPECT_EQ (image.getHeight(), expected.height);
    }
}

TEST_F (ArtworkFiles, CaneFramesStaySmall)
{
    // The plug-in embeds all 136 frames. A 2× frame has four times the pixels but only twice the edges.
    for (const auto& expected : expectedPictures())
    {
        if (expected.name.startsWith ("candycane"))
        {
            // 32 KiB for a 2× frame, 10 KiB for a 1× frame.
            const auto limit = expected.name.endsWith ("2x") ? 32 * 1024 : 10 * 1024;
            EXPECT_LT (resourcesDirectory().getChildFile (expected.name + ".png").getSize(), limit)
                << expected.name;
        }
    }
}

TEST_F (ArtworkFiles, RegeneratingGivesTheCommittedBytes)
{
    // The process id and getNonexistentChildFile keep runs from writing into a directory that
    // already exists.
    const auto output = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("wexla-artwork-" + juce::String (getpid()), "", false);
    ASSERT_TRUE (ArtworkSet::writeAll (output, {}).wasOk());

    juce::Array<juce::File> written;
    output.findChildFiles (written, juce::File::findFiles, false, "*.png");
    // Any file written beyond the list, or missing from it, changes the count.
    EXPECT_EQ (written.size(), (int) expectedPictures().size());

    for (const auto& expected : expectedPictures())
    {
        SCOPED_TRACE (expected.name.toStdString());
        juce::MemoryBlock fresh, committed;
        ASSERT_TRUE (output.getChildFile (expected.name + ".png").loadFileAsData (fresh));
        ASSERT_TRUE (resourcesDirectory().getChildFile (expected.name + ".png").loadFileAsData (committed));
        // Compared byte for byte, so a change in the encoder's output fails as well as a change in
        // the pixels.
        EXPECT_TRUE (fresh == committed) << "rerun the artwork tool and commit resources/";
    }

    output.deleteRecursively();
}

} // namespace wexla::artwork::test
