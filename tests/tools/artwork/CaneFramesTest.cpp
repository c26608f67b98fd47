/*
 * Checks the cane pictures against ScraperGeometry: no opaque pixel touches a picture's edge, the
 * tip of every idle and playing frame, 1× and 2×, lands on the geometry's contact point, the tips
 * climb in even steps, and each 2× picture reduced to view pixels matches its 1× picture.
 * tipInWindow maps a picture's lowest opaque row into window coordinates through viewBounds;
 * inViewPixels brings pictures of either resolution to the view's size so that meanDifference can
 * compare them pixel for pixel.
 */
#include "ArtworkTestSupport.h"
#include "editor/ScraperGeometry.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace wexla::artwork::test
{

namespace
{
    /** Where the cane's tip lies, in window coordinates, as the scraper view shows the picture: the
        middle of its lowest opaque row, with the picture stretched into the view. */
    std::optional<juce::Point<float>> tipInWindow (const juce::Image& frame)
    {
        // Rows are scanned from the bottom; the first with any pixel above alpha 128 is the tip's
        // row.
        const auto view = ScraperGeometry::viewBounds();
        const juce::Image::BitmapData data (frame, juce::Image::BitmapData::readOnly);

        for (int y = frame.getHeight() - 1; y >= 0; --y)
        {
            int count = 0;
            float sumX = 0.0f;

            for (int x = 0; x < frame.getWidth(); ++x)
                if (data.getPixelColour (x, y).getAlpha() > 128)
                {
                    ++count;
                    sumX += (float) x + 0.5f;
                }

            // Scaled from picture to view: a mean x of 300.5 in a 750-wide picture shown 375 wide
            // is view.getX() + 150.25.
            if (count > 0)
                return juce::Point<float> (view.getX() + sumX / (float) count * view.getWidth() / (float) frame.getWidth(),
                                           view.getY() + ((float) y + 0.5f) * view.getHeight() / (float) frame.getHeight());
        }

        // Only a fully transparent picture has no tip.
        return std::nullopt;
    }

    juce::String frameName (int frame, bool playing, bool doubleResolution)
    {
        return (playing ? "candycaneon" : "candycaneoff") + juce::String (frame) + (doubleResolution ? "2x" : "");
    }

    /** A frame as the scraper view shows it in its 375 × 360 logical pixels: a 1× playing picture
        stretched the way the window stretches it, a 2× picture with each 2 × 2 block averaged into one. */
    juce::Image inViewPixels (const juce::Image& frame)
    {
        const auto view = ScraperGeometry::viewBounds().toNearestInt();

        // A picture already at the view's size, as the idle 1× frames are, is returned unchanged.
        if (frame.getBounds() == view.withZeroOrigin())
            return frame;

        juce::Image shown (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);

        // Any size other than twice the view, such as a playing 1× frame, is stretched to fit.
        if (frame.getBounds() != (view * 2).withZeroOrigin())
        {
            juce::Graphics g (shown);
            g.drawImage (frame, shown.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            return shown;
        }

        const juce::Image::BitmapData source (frame, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData target (shown, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                int a = 0, r = 0, g = 0, b = 0;

                // k from 0 to 3 reads the 2 × 2 block at offsets (0, 0), (1, 0), (0, 1) and (1,
                // 1).
                for (int k = 0; k < 4; ++k)
                {
                    const auto p = source.getPixelColour (2 * x + k % 2, 2 * y + k / 2).getPixelARGB();
                    a += p.getAlpha();
                    r += p.getRed();
                    g += p.getGreen();
                    b += p.getBlue();
                }

                // Adding 2 rounds to nearest: a channel sum of 6 gives 8 / 4 = 2.
                const juce::PixelARGB mean ((juce::uint8) ((a + 2) / 4), (juce::uint8) ((r + 2) / 4),
                                            (juce::uint8) ((g + 2) / 4), (juce::uint8) ((b + 2) / 4));
                target.setPixelColour (x, y, juce::Colour (mean));
            }

        return shown;
    }

    /** The mean difference of the premultiplied channels, in levels of 255, over the pixels where
        either picture shows anything. */
    float meanDifference (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
        double sum = 0.0;
        int pixels = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto pa = da.getPixelColour (x, y).getPixelARGB();
                const auto pb = db.getPixelColour (x, y).getPixelARGB();

                // Pixels clear in both are skipped, so empty background does not dilute the mean.
                if (pa.getAlpha() == 0 && pb.getAlpha() == 0)
                    continue;

                ++pixels;
                sum += std::abs (pa.getAlpha() - pb.getAlpha()) + std::abs (pa.getRed() - pb.getRed())
                       + std::abs (pa.getGreen() - pb.getGreen()) + std::abs (pa.getBlue() - pb.getBlue());
            }

        // Four channels per pixel: one pixel differing by 8 in each channel gives 8; 0 when both
        // pictures are empty.
        return pixels > 0 ? (float) (sum / (4.0 * pixels)) : 0.0f;
    }
} // namespace

using CaneFramePictures = ArtworkTest;

TEST_F (CaneFramePictures, NoCaneIsCutOffAtThePictureEdge)
{
    for (int frame = 1; frame <= ScraperGeometry::frameCount; ++frame)
        for (const auto playing : { false, true })
            for (const auto doubleResolution : { false, true })
            {
                const auto name = frameName (frame, playing, doubleResolution);
                const auto image = loadResource (name);
                ASSERT_TRUE (image.isValid());
                const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
                int edgePixels = 0;

                // Any pixel with alpha above 0 on the border counts; corner pixels are counted
                // twice, which only matters when the count should be 0.
                for (int x = 0; x < image.getWidth(); ++x)
                    edgePixels += (data.getPixelColour (x, 0).getAlpha() > 0) + (data.getPixelColour (x, image.getHeight() - 1).getAlpha() > 0);

                for (int y = 0; y < image.getHeight(); ++y)
                    edgePixels += (data.getPixelColour (0, y).getAlpha() > 0) + (data.getPixelColour (image.getWidth() - 1, y).getAlpha() > 0);

                EXPECT_EQ (edgePixels, 0) << name;
            }
}

TEST_F (CaneFramePictures, BothSetsRestOnTheRidgesAtTheSamePlace)
{
    for (int frame = 1; frame <= ScraperGeometry::frameCount; ++frame)
    {
        SCOPED_TRACE (frame);
        const auto idle = tipInWindow (loadResource (frameName (frame, false, false)));
        const auto playing = tipInWindow (loadResource (frameName (frame, true, false)));
        ASSERT_TRUE (idle.has_value() && playing.has_value());

        const auto contact = ScraperGeometry::contactPoint (frame);
        // Within 4 window pixels of the geometry's contact point, and of each other.
        EXPECT_LT (idle->getDistanceFrom (contact), 4.0f);
        EXPECT_LT (playing->getDistanceFrom (contact), 4.0f);
        EXPECT_LT (idle->getDistanceFrom (*playing), 4.0f);

        // The 2× pictures, four times finer, put the tip where their 1× pictures do.
        const auto idle2x = tipInWindow (loadResource (frameName (frame, false, true)));
        const auto playing2x = tipInWindow (loadResource (frameName (frame, true, true)));
        ASSERT_TRUE (idle2x.has_value() && playing2x.has_value());
        // The 2× tip must land within 1.5 window pixels of the 1× tip.
        EXPECT_LT (idle2x->getDistanceFrom (*idle), 1.5f);
        EXPECT_LT (playing2x->getDistanceFrom (*playing), 1.5f);
    }
}

TEST_F (CaneFramePictures, FramesClimbTheInstrumentInEvenSteps)
{
    std::vector<juce::Point<float>> tips;

    for (int frame = 1; frame <= ScraperGeometry::frameCount; ++frame)
        tips.push_back (tipInWindow (loadResource ("candycaneoff" + juce::String (frame))).value_or (juce::Point<float>()));

    // Frame 1 at the lowest ridge, frame 34 at the highest.
    EXPECT_LT (tips.front().getDistanceFrom (ScraperGeometry::bodyPoint (ScraperGeometry::ridgeS (0), 1.0f)), 4.0f);
    // The first frame is matched against ridge 0 and the last against ridge 35.
    EXPECT_LT (tips.back().getDistanceFrom (ScraperGeometry::bodyPoint (ScraperGeometry::ridgeS (35), 1.0f)), 4.0f);

    // The straight line from the first tip to the last, divided over the gaps between frames.
    const auto meanStep = tips.front().getDistanceFrom (tips.back()) / (float) (tips.size() - 1);

    for (size_t i = 1; i < tips.size(); ++i)
    {
        SCOPED_TRACE (i + 1);
        // x grows and y shrinks from frame to frame, up and to the right in the window.
        EXPECT_GT (tips[i].x, tips[i - 1].x);
        EXPECT_LT (tips[i].y, tips[i - 1].y);
        // Each step within 35% of the mean: a mean of 10 allows steps from 6.5 to 13.5.
        EXPECT_NEAR (tips[i].getDistanceFrom (tips[i - 1]), meanStep, meanStep * 0.35f);
    }
}

TEST_F (CaneFramePictures, DoubleResolutionFramesScaleDownToTheOnesTheWindowShows)
{
    // Mean differences in levels of 255: about 6 for the idle set and 13 for the playing set, whose
    // 1× picture is blurred by the stretch. A 2× picture one window pixel off differs by about 38.
    struct Case
    {
        bool playing;
        float tolerance;
    };

    // Tolerances above the measured means, and below the difference a one-pixel offset makes.
    for (const auto& test : { Case { false, 10.0f }, Case { true, 20.0f } })
    {
        SCOPED_TRACE (test.playing ? "playing" : "idle");

        for (int frame = 1; frame <= ScraperGeometry::frameCount; ++frame)
        {
            SCOPED_TRACE (frame);
            const auto sharp = loadResource (frameName (frame, test.playing, true));
            const auto shown = inViewPixels (loadResource (frameName (frame, test.playing, false)));
            // A 2× picture must be exactly twice the view's size, or inViewPixels would stretch it
            // instead of averaging.
            ASSERT_EQ (sharp.getBounds(), (ScraperGeometry::viewBounds() * 2.0f).withZeroOrigin().toNearestInt());
            EXPECT_LT (meanDifference (inViewPixels (sharp), shown), test.tolerance);

            // Once per set, the middle frame moved 2 picture pixels, one view pixel, must differ
            // by more than 1.5 times the tolerance, showing the comparison can see such an offset.
            if (frame == ScraperGeometry::frameCount / 2)
            {
                juce::Image shifted (juce::Image::ARGB, sharp.getWidth(), sharp.getHeight(), true);
                juce::Graphics (shifted).drawImageAt (sharp, 2, 0);
                EXPECT_GT (meanDifference (inViewPixels (shifted), shown), 1.5f * test.tolerance);
            }
        }
    }
}

} // namespace wexla::artwork::test
