/*
 * Derives every point from the two fixed axis ends: the unit direction, its normal, a point at
 * share s of the length, and the width profile. Ridges and frames are then placed evenly between
 * firstRidgeS and lastRidgeS.
 */
#include "ScraperGeometry.h"

#include <cmath>

namespace wexla
{

juce::Point<float> ScraperGeometry::axisDirection()
{
    const auto d = axisEnd() - axisStart();
    return d / length();
}

juce::Point<float> ScraperGeometry::upNormal()
{
    const auto d = axisDirection();
    // The axis d is about (0.92, -0.39), so the normal is about (-0.39, -0.92), which points up
    // the window, towards smaller y.
    return { d.y, -d.x };
}

float ScraperGeometry::length()
{
    return axisStart().getDistanceFrom (axisEnd());
}

juce::Point<float> ScraperGeometry::axisPoint (float s)
{
    return axisStart() + axisDirection() * (s * length());
}

float ScraperGeometry::halfWidth (float s)
{
    // Rounded at both ends, a full bulb towards the lower end like a gourd.
    constexpr float maximum = 50.0f;
    const auto clamped = juce::jlimit (0.0f, 1.0f, s);
    // The square root of the sine is zero at s 0 and s 1, and it rises steeply from there, so both
    // ends are rounded rather than pointed.
    const auto arch = std::pow (juce::jmax (0.0f, std::sin (juce::MathConstants<float>::pi * clamped)), 0.5f);
    // The taper runs from 1.12 at the lower end to 0.74 at the upper one; at s 0.5 the half width
    // is 50 * 1 * 0.93 = 46.5.
    return maximum * arch * (1.12f - 0.38f * clamped);
}

float ScraperGeometry::ridgeS (int ridge)
{
    return firstRidgeS + (lastRidgeS - firstRidgeS) * (float) ridge / (float) (ridgeCount - 1);
}

float ScraperGeometry::frameS (int frame)
{
    // Frame 1 lies at firstRidgeS and frame 34 at lastRidgeS.
    return firstRidgeS + (lastRidgeS - firstRidgeS) * (float) (frame - 1) / (float) (frameCount - 1);
}

juce::Point<float> ScraperGeometry::bodyPoint (float s, float across)
{
    return axisPoint (s) + upNormal() * (across * halfWidth (s));
}

juce::Point<float> ScraperGeometry::contactPoint (int frame)
{
    const auto s = frameS (frame);
    // The tip rests half a ridge's height above the upper outline.
    return bodyPoint (s, 1.0f) + upNormal() * (ridgeHeight * 0.5f);
}

} // namespace wexla
