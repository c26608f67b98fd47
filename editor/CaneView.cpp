/*
 * Draws the stick as one of 34 pictures from either the playing or the resting set. The picture is
 * picked by the position the source reports. update only decides whether a repaint is needed;
 * paint reads the position again, so what is drawn is the latest position.
 */
#include "CaneView.h"

#include <iostream>

#include "BinaryData.h"

namespace wexla
{
namespace
{
ScaledPicture findFrame (const ResourceLookup& lookup, const juce::String& name)
{
    ScaledPicture frame (lookup, name);

    // A missing frame stays unfound, and paint then draws nothing while the stick is on it.
    if (! frame.isFound())
        std::cout << "Couldn't load image!" << std::endl;

    return frame;
}
} // namespace

CaneView::CaneView() : CaneView (BinaryData::getNamedResource) {}

CaneView::CaneView (const ResourceLookup& lookup)
{
    setInterceptsMouseClicks (false, false);

    for (int n = 1; n <= frameCount; ++n)
    {
        playingFrames[(size_t) n - 1] = findFrame (lookup, "candycaneon" + juce::String (n));
        idleFrames[(size_t) n - 1] = findFrame (lookup, "candycaneoff" + juce::String (n));
    }
}

CaneView::~CaneView() = default;

void CaneView::setPositionSource (PositionSource source)
{
    positionSource = std::move (source);
    // No frame index is -1, so the next update always repaints.
    shownFrame = -1;
    repaint();
}

int CaneView::frameIndexFor (float position) noexcept
{
    // Written so that NaN and any out-of-range value end inside the frame range before the
    // conversion to int.
    if (! (position > 0.0f))
        return 0;

    // For example, 0.5 gives 17 and 0.999 gives 33, while 1.2 gives 40.8, which is capped at frame
    // 33.
    return (int) juce::jmin (position * (float) frameCount, (float) (frameCount - 1));
}

int CaneView::currentFrameIndex() const
{
    // Without a source the stick rests on the first frame.
    return frameIndexFor (positionSource != nullptr ? positionSource() : 0.0f);
}

void CaneView::update (bool isBeingPlayed)
{
    playing = isBeingPlayed;
    const auto frame = currentFrameIndex();

    if (frame == shownFrame && playing == shownPlaying)
        return;

    shownFrame = frame;
    shownPlaying = playing;
    repaint();
}

void CaneView::paint (juce::Graphics& g)
{
    // This uses the current playing flag rather than shownPlaying, so a repaint always matches the
    // last update call.
    auto& frames = playing ? playingFrames : idleFrames;
    const auto& image = frames[(size_t) currentFrameIndex()].forScale (ScaledPicture::physicalScaleOf (g));

    // Both sets fill the same area; the smaller playing frames are drawn enlarged.
    if (image.isValid())
        g.drawImage (image, { 0.0f, 0.0f, 375.0f, 360.0f }, juce::RectanglePlacement::stretchToFit);
}

void CaneView::resized() {}
} // namespace wexla
