#pragma once

#include "EmbeddedPicture.h"

namespace wexla
{
// A compiled-in picture with its double-resolution twin ("bg_png" and "bg2x_png"). Wherever one of
// the window's pixels covers more than one pixel of the screen (a display scale, the host's scale,
// the window's zoom), the twin is drawn, into the same place, so the window stays sharp. A missing
// twin falls back to the picture itself.
class ScaledPicture
{
public:
    ScaledPicture() = default;
    ScaledPicture (const ResourceLookup& lookup, const juce::String& baseName);
    // Pictures already decoded.
    explicit ScaledPicture (juce::Image picture, juce::Image twin = {})
        : normal (std::move (picture)), doubled (std::move (twin)) {}

    // The resource name of the picture for a scale: the twin's above 1.
    static juce::String resourceName (const juce::String& baseName, double scale);

    // Whether the picture itself (not its twin) was found.
    bool isFound() const noexcept { return normal.isFound(); }

    // The picture to draw where one window pixel covers physicalScale screen pixels; invalid when
    // neither decodes.
    const juce::Image& forScale (float physicalScale);

    // The scale a graphics context draws at, display and every transform included.
    static float physicalScaleOf (juce::Graphics& g);

private:
    EmbeddedPicture normal, doubled;
};
} // namespace wexla
