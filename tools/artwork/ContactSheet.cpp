/*
 * Builds a documentation image: every cane frame as a labelled thumbnail, followed by six full
 * mock-ups of the plugin window. render lays out the grid from the two frame counts. It then calls
 * composite for frames 1, 18 and 34 of the idle and playing sets. composite redraws the 638 × 336
 * window by stretching each 1× picture into a fixed rectangle, layered in a set order: background,
 * help card, cane, version text, help button, switch.
 */
#include "ContactSheet.h"

#include "Fonts.h"
#include "Palette.h"
#include "editor/ScraperGeometry.h"

namespace wexla::artwork
{

namespace
{
    constexpr int windowWidth = 638;
    constexpr int windowHeight = 336;

    void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
    {
        // stretchToFit ignores aspect ratio, so the smaller playing frames are widened back to the
        // view's size.
        g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
    }
} // namespace

juce::Image ContactSheet::composite (const WindowPictures& pictures, const juce::Image& frame, bool holdNoteOn, bool showHelp)
{
    // The image is opaque RGB; the background stretched over its whole area leaves no cleared
    // pixel showing.
    juce::Image window (juce::Image::RGB, windowWidth, windowHeight, true);
    juce::Graphics g (window);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    drawStretched (g, pictures.background, { 0.0f, 0.0f, (float) windowWidth, (float) windowHeight });

    // The help card goes down before the cane frame, so the cane covers it where they meet.
    if (showHelp)
        drawStretched (g, pictures.helpText, { 20.0f, 222.0f, 212.0f, 86.0f });

    drawStretched (g, frame, ScraperGeometry::viewBounds());

    g.setColour (juce::Colour (0xffdcdcdc));
    g.setFont (Fonts::regular (10.0f));
    g.drawText ("v1.1.0", juce::Rectangle<float> (594.0f, 3.0f, 39.0f, 17.0f), juce::Justification::topRight, false);

    drawStretched (g, pictures.helpButton, { 10.0f, 281.0f, 44.0f, 37.0f });
    // switchOn holds the picture named holdnoteoff, as filled in by ArtworkSet.
    drawStretched (g, holdNoteOn ? pictures.switchOn : pictures.switchOff, { 560.0f, 272.0f, 49.0f, 31.0f });
    return window;
}

juce::Image ContactSheet::render (const WindowPictures& pictures)
{
    const auto& idleFrames = pictures.idleFrames;
    const auto& playingFrames = pictures.playingFrames;
    // Frames: 17 to a row, at a third of their size, idle rows first.
    constexpr int perRow = 17;
    constexpr float tileScale = 0.3f;
    // The tiles come out at 375 × 0.3 = 112.5, truncated to 112 pixels wide, and 360 × 0.3 = 108
    // pixels high.
    const auto tileWidth = (int) (375.0f * tileScale);
    const auto tileHeight = (int) (360.0f * tileScale);
    constexpr int margin = 14;
    constexpr int label = 16;
    const auto framesWidth = perRow * tileWidth;
    // Each set's row count is rounded up on its own, so playing frames always start on a fresh
    // row. For example, 34 idle and 34 playing frames give 2 + 2 = 4 rows.
    const auto frameRows = (int) ((idleFrames.size() + perRow - 1) / perRow + (playingFrames.size() + perRow - 1) / perRow);
    // With 17 × 112 = 1904 against 3 × 638 + 28 = 1942, the composites set the width: 1942 + 28 =
    // 1970.
    const auto sheetWidth = juce::jmax (framesWidth, 3 * windowWidth + 2 * margin) + 2 * margin;
    // With 4 rows this is 14 + 4 × 124 + 14 = 524. The total height is then 524 + 2 × (336 + 16 +
    // 14) = 1256.
    const auto compositesTop = margin + frameRows * (tileHeight + label) + margin;
    const auto sheetHeight = compositesTop + 2 * (windowHeight + label + margin);

    juce::Image sheet (juce::Image::RGB, sheetWidth, sheetHeight, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff3a4152));
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    g.setFont (Fonts::regular (12.0f));

    auto drawTiles = [&] (const std::vector<juce::Image>& frames, int firstRow, const juce::String& name)
    {
        for (size_t i = 0; i < frames.size(); ++i)
        {
            const auto row = firstRow + (int) i / perRow;
            const auto column = (int) i % perRow;
            // Each row reserves a label strip of 16 pixels above its tiles; the caption at the end
            // of this loop is drawn into that strip.
            const juce::Rectangle<float> tile ((float) (margin + column * tileWidth),
                                               (float) (margin + row * (tileHeight + label) + label),
                                               (float) tileWidth, (float) tileHeight);
            g.setColour (juce::Colour (0xff4a5266));
            // The backing is inset by 1 so a thin line of the sheet colour separates neighbouring
            // tiles.
            g.fillRect (tile.reduced (1.0f));
            drawStretched (g, frames[i], tile);
            g.setColour (juce::Colours::white.withAlpha (0.8f));
            g.drawText (name + juce::String ((int) i + 1), tile.withY (tile.getY() - (float) label).withHeight ((float) label),
                        juce::Justification::centredLeft, false);
        }
    };

    drawTiles (idleFrames, 0, "off ");
    // The first playing row equals the idle row count, using the same rounding as frameRows.
    drawTiles (playingFrames, (int) (idleFrames.size() + perRow - 1) / perRow, "on ");

    const int shown[] = { 1, 18, 34 };

    for (int set = 0; set < 2; ++set)
    {
        const auto& frames = set == 0 ? idleFrames : playingFrames;

        for (int k = 0; k < 3; ++k)
        {
            const auto index = (size_t) shown[k] - 1;

            // A set with fewer frames simply skips the missing mock-up, so short sets are never
            // indexed past their end.
            if (index >= frames.size())
                continue;

            // The three columns start at x = 14, 666 and 1318.
            const auto x = margin + k * (windowWidth + margin);
            const auto y = compositesTop + set * (windowHeight + label + margin) + label;
            // The playing row has Hold Note on; its middle picture shows the help card as well.
            const auto playing = set == 1;
            g.drawImageAt (composite (pictures, frames[index], playing, playing && k == 1), x, y);
            g.setColour (juce::Colours::white.withAlpha (0.8f));
            g.drawText ((playing ? "playing, frame " : "idle, frame ") + juce::String (shown[k]),
                        x, y - label, windowWidth, label, juce::Justification::centredLeft, false);
        }
    }

    return sheet;
}

} // namespace wexla::artwork
