#include "RidgeMap.h"

#include <algorithm>
#include <cmath>

#include "ScraperGeometry.h"

namespace wexla::RidgeMap
{
namespace
{
// How far above the body's ridged outline, and below its lower one, a point still counts as on the
// body, as a share of the body's half width there: the ridges stand proud of the outline.
constexpr float aboveOutline = 1.25f;
constexpr float belowOutline = -1.0f;

float ridgeSpacing()
{
    return (ScraperGeometry::lastRidgeS - ScraperGeometry::firstRidgeS) / (float) (ridgeCount - 1);
}
} // namespace

std::optional<int> positionAt (juce::Point<float> point)
{
    const auto fromStart = point - ScraperGeometry::axisStart();
    const auto s = (fromStart.x * ScraperGeometry::axisDirection().x + fromStart.y * ScraperGeometry::axisDirection().y)
                   / ScraperGeometry::length();

    // Half a ridge's spacing beyond the first and the last ridge still plays them.
    const auto ridges = (s - ScraperGeometry::firstRidgeS) / ridgeSpacing(); // 0 on the first ridge, 35 on the last
    if (! (ridges >= -0.5f && ridges < (float) ridgeCount - 0.5f))
        return std::nullopt;

    const auto halfWidth = ScraperGeometry::halfWidth (s);
    const auto offAxis = point - ScraperGeometry::axisPoint (s);
    const auto across = (offAxis.x * ScraperGeometry::upNormal().x + offAxis.y * ScraperGeometry::upNormal().y) / halfWidth;
    if (! (halfWidth > 0.0f && across >= belowOutline && across <= aboveOutline))
        return std::nullopt;

    const auto position = (ridges + 0.5f) / (float) ridgeCount * (float) positionSteps;
    return std::clamp ((int) std::lround (position), 0, positionSteps - 1);
}

juce::Point<float> pointOverRidge (int ridge)
{
    return ScraperGeometry::bodyPoint (ScraperGeometry::ridgeS (std::clamp (ridge, 0, ridgeCount - 1)), 0.5f);
}

int ridgeOf (int position) noexcept
{
    return std::clamp (position * ridgeCount / positionSteps, 0, ridgeCount - 1);
}

int positionOfRidge (int ridge) noexcept
{
    return (2 * std::clamp (ridge, 0, ridgeCount - 1) + 1) * positionSteps / (2 * ridgeCount);
}
} // namespace wexla::RidgeMap
