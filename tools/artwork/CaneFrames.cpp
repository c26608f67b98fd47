/*
 * Draws the candy-cane pictures for each scraper frame, in idle or playing pose, at 1× or 2×.
 * render sizes a transparent image and installs windowToPicture, so that all later drawing can use
 * window coordinates. paint then builds the cane's centre line from ScraperGeometry's contact
 * point for that frame and hands it to CandyStripes. Playing frames first get sparks and swishes,
 * which the cane then covers where they overlap. caneWidth is shared by centreLine and caneStyle,
 * so the lift off the ridge always matches the drawn thickness.
 */
#include "CaneFrames.h"

#include "CandyStripes.h"
#include "Palette.h"
#include "editor/ScraperGeometry.h"

#include <cmath>

namespace wexla::artwork
{

namespace
{
    constexpr float caneWidth = 11.0f;
    constexpr float shaftLength = 96.0f;
    constexpr float hookRadius = 15.0f;

    float leanOf (bool playing)
    {
        // Radians from upright, positive to the right (towards the instrument's upper end).
        return juce::degreesToRadians (playing ? 27.0f : -7.0f);
    }

    CandyStripes::Style caneStyle()
    {
        CandyStripes::Style style;
        style.width = caneWidth;
        style.stripePeriod = 15.0f;
        style.stripeFraction = 0.42f;
        style.stripeSlant = 0.85f;
        style.outlineWidth = 1.0f;
        // A single stripe per turn keeps each picture small.
        style.thinStripeFraction = 0.0f;
        return style;
    }
    // The edge colour is stroked 1.8 units wider first and the colour drawn over it, leaving a
    // 0.9-unit rim on each side. The order of the two strokes matters: reversed, the edge would
    // hide the colour.
    void strokeMark (juce::Graphics& g, const juce::Path& path, juce::Colour colour, juce::Colour edge, float width)
    {
        const juce::PathStrokeType outer (width + 1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        const juce::PathStrokeType inner (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        g.setColour (edge);
        g.strokePath (path, outer);
        g.setColour (colour);
        g.strokePath (path, inner);
    }

    /** Marks of a cane at work: sparks where it catches the ridges, swishes along the shaft. */
    void paintMotion (juce::Graphics& g, int frame)
    {
        const auto lean = leanOf (true);
        // up is screen-up (0, -1) rotated clockwise by the lean, since y grows downward. The
        // sparks always use the playing lean, because only playing frames call this.
        const juce::Point<float> up (std::sin (lean), -std::cos (lean));
        const juce::Point<float> side (-up.y, up.x); // away from the lean, behind the shaft
        const auto tip = ScraperGeometry::contactPoint (frame);
        const auto along = ScraperGeometry::axisDirection();
        const auto normal = ScraperGeometry::upNormal();

        juce::Path sparks;
        // Each spark leaves the tip along the surface normal, tilted by its angle against the axis
        // direction (dir = normal·cos − along·sin). Each starts 9 units out so it doesn't touch
        // the cane's end. The loop bound of 4 must match both arrays.
        const float angles[] = { -1.05f, -0.45f, 0.2f, 0.85f };
        const float lengths[] = { 8.0f, 12.0f, 11.0f, 7.5f };

        for (int i = 0; i < 4; ++i)
        {
            const auto dir = normal * std::cos (angles[i]) - along * std::sin (angles[i]);
            const auto from = tip + dir * 9.0f;
            sparks.startNewSubPath (from);
            sparks.lineTo (from + dir * lengths[i]);
        }

        strokeMark (g, sparks, palette::gold, palette::candyOutline.withAlpha (0.85f), 2.6f);

        juce::Path swishes;

        for (int i = 0; i < 2; ++i)
        {
            // For i = 0 the swish runs from 22 to 70 units up at an offset of 11. For i = 1 it
            // runs from 28 to 60 units up at an offset of 18, so the outer swish is shorter. The
            // control point sits 4 more units sideways, bowing each swish outward.
            const auto offset = 11.0f + 7.0f * (float) i;
            const auto from = tip + up * (22.0f + 6.0f * (float) i) + side * offset;
            const auto to = tip + up * (70.0f - 10.0f * (float) i) + side * offset;
            swishes.startNewSubPath (from);
            swishes.quadraticTo ((from + to) * 0.5f + side * 4.0f, to);
        }

        strokeMark (g, swishes, juce::Colours::white, palette::inkNavy.withAlpha (0.6f), 1.8f);
    }
} // namespace

juce::Path CaneFrames::centreLine (int frame, bool playing)
{
    const auto lean = leanOf (playing);
    const juce::Point<float> up (std::sin (lean), -std::cos (lean));
    // left is up turned a quarter turn anticlockwise on screen, e.g. (-1, 0) at zero lean, so the
    // hook always curls to the left of the shaft.
    const juce::Point<float> left (up.y, -up.x);

    // The rounded end rests on the ridge; while playing it digs in a little.
    const auto tip = ScraperGeometry::contactPoint (frame);
    // With a width of 11 the end's centre is lifted 4.9 units when idle and 3.9 when playing.
    const auto start = tip + up * (caneWidth * 0.5f - (playing ? 1.6f : 0.6f));
    const auto top = start + up * shaftLength;
    // The centre sits one hook radius to the left of the shaft's top, so the top lies on the arc
    // and the curve joins the straight part without a kink.
    const auto centre = top + left * hookRadius;

    juce::Path line;
    line.startNewSubPath (start);
    line.lineTo (top);
    // Over the top and down the other side, ending a little below the centre.
    line.addCentredArc (centre.x, centre.y, hookRadius, hookRadius, 0.0f,
                        juce::MathConstants<float>::halfPi + lean,
                        -juce::MathConstants<float>::halfPi + lean - 0.55f, false);
    return line;
}

void CaneFrames::paint (juce::Graphics& g, int frame, bool playing)
{
    const auto line = centreLine (frame, playing);

    // The marks go down before the cane, so the cane covers them where they overlap.
    if (playing)
        paintMotion (g, frame);

    CandyStripes::paint (g, line, caneStyle());
}

juce::AffineTransform CaneFrames::windowToPicture (bool playing, bool doubleResolution)
{
    // The shift puts the view's top-left corner at the picture's origin. The idle 1× picture uses
    // it alone, so one window unit is one pixel.
    const auto view = ScraperGeometry::viewBounds();
    const auto shift = juce::AffineTransform::translation (-view.getX(), -view.getY());

    // Double resolution is tested first, so idle and playing 2× pictures share one size and one
    // scale.
    if (doubleResolution)
        return shift.scaled ((float) width2x / view.getWidth(), (float) height2x / view.getHeight());

    if (! playing)
        return shift;

    // For example, the playing picture is scaled by playingWidth / view width across and
    // playingHeight / view height down. This fits the whole view into the smaller 343 × 330 image.
    return shift.scaled ((float) playingWidth / view.getWidth(), (float) playingHeight / view.getHeight());
}

juce::Image CaneFrames::render (int frame, bool playing, bool doubleResolution)
{
    const auto width = doubleResolution ? width2x : (playing ? playingWidth : idleWidth);
    const auto height = doubleResolution ? height2x : (playing ? playingHeight : idleHeight);
    // The image is cleared to transparent, so only the cane and its marks are opaque.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.addTransform (windowToPicture (playing, doubleResolution));
    paint (g, frame, playing);
    return image;
}

} // namespace wexla::artwork
