/*
 * Pairs a picture with its twin by name suffix. For a drawing scale above 1 it returns the twin
 * when the twin decodes, and otherwise the picture itself.
 */
#include "ScaledPicture.h"

namespace wexla
{
ScaledPicture::ScaledPicture (const ResourceLookup& lookup, const juce::String& baseName)
    : normal (lookup, resourceName (baseName, 1.0)),
      doubled (lookup, resourceName (baseName, 2.0))
{
}

juce::String ScaledPicture::resourceName (const juce::String& baseName, double scale)
{
    // For example, "bg" gives "bg_png" at scale 1 and "bg2x_png" at any scale above 1, such as
    // 1.25.
    return baseName + (scale > 1.0 ? "2x_png" : "_png");
}

const juce::Image& ScaledPicture::forScale (float physicalScale)
{
    if (physicalScale > 1.0f)
        if (const auto& twin = doubled.get(); twin.isValid())
            return twin;

    return normal.get();
}

float ScaledPicture::physicalScaleOf (juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}
} // namespace wexla
