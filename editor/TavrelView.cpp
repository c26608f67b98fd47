/*
 * Shows one of two picture sequences, playing or idle, and picks the frame from a position its
 * owner supplies. update records the playing state and repaints only when the frame or state shown
 * has changed; paint reads the position again. The pictures are looked up by name once, at
 * construction.
 */
#include "TavrelView.h"

#include <iostream>

#include "BinaryData.h"

namespace
{
EmbeddedPicture findFrame (const ResourceLookup& lookup, const juce::String& name)
{
    EmbeddedPicture frame (lookup, name);

    if (! frame.isFound())
        std::cout << "Couldn't load image!" << std::endl;

    return frame;
}
} // namespace

TavrelView::TavrelView() : TavrelView (BinaryData::getNamedResource) {}

TavrelView::TavrelView (const ResourceLookup& lookup)
{
    setInterceptsMouseClicks (false, false);

    for (int n = 1; n <= frameCount; ++n)
    {
        // Frame names count from 1, while the arrays count from 0.
        playingFrames[(size_t) n - 1] = findFrame (lookup, "candycaneon" + juce::String (n) + "_png");
        idleFrames[(size_t) n - 1] = findFrame (lookup, "candycaneoff" + juce::String (n) + "_png");
    }
}

TavrelView::~TavrelView() = default;

void TavrelView::setPositionSource (PositionSource source)
{
    positionSource = std::move (source);
    // -1 matches no frame, so the next update repaints.
    shownFrame = -1;
    repaint();
}

int TavrelView::frameIndexFor (float position) noexcept
{
    // Written so that NaN and any out-of-range value end inside the frame range before the
    // conversion to int.
    if (! (position > 0.0f))
        return 0;

    // A position of 1.0 or more clamps to the last frame; 0.5 gives frameCount / 2, rounded down.
    return (int) juce::jmin (position * (float) frameCount, (float) (frameCount - 1));
}

int TavrelView::currentFrameIndex() const
{
    // Without a source, the first frame shows.
    return frameIndexFor (positionSource != nullptr ? positionSource() : 0.0f);
}

void TavrelView::update (bool isBeingPlayed)
{
    playing = isBeingPlayed;
    const auto frame = currentFrameIndex();

    if (frame == shownFrame && playing == shownPlaying)
        return;

    shownFrame = frame;
    shownPlaying = playing;
    repaint();
}

void TavrelView::paint (juce::Graphics& g)
{
    auto& frames = playing ? playingFrames : idleFrames;
    const auto& image = frames[(size_t) currentFrameIndex()].get();

    // Both sets fill the same area; the smaller playing frames are drawn enlarged.
    if (image.isValid())
        g.drawImage (image, { 0.0f, 0.0f, 375.0f, 360.0f }, juce::RectanglePlacement::stretchToFit);
}

void TavrelView::resized() {}
