#pragma once

#include <optional>

#include <juce_graphics/juce_graphics.h>

#include "../engine/ClickBankLayout.h"

namespace wexla
{
// Where the window's mouse plays: a point on the instrument's body, along its ridged length, is a
// stick position, as the wheel would give it. Window coordinates of the 638 × 336 design.
namespace RidgeMap
{
constexpr int ridgeCount = ClickBankLayout::numRidges;
// Stick positions run from 0 to positionSteps - 1, as the wheel's 14 bits.
constexpr int positionSteps = ClickBankLayout::positionSteps;

// The stick position (0 to positionSteps - 1) under a point, or nothing when the point is not on the body
// or lies beyond its first or last ridge. The middle of ridge r is position (r + 0.5) / 36, and
// positions run evenly from ridge to ridge, so that a stick following the pointer crosses a ridge
// where the pointer does.
std::optional<int> positionAt (juce::Point<float> point);

// The middle of ridge r (0 to 35) on the body, halfway between its axis and its ridged outline.
juce::Point<float> pointOverRidge (int ridge);

// The ridge (0 to 35) a stick position plays, as the instrument counts them.
int ridgeOf (int position) noexcept;

// The position of the middle of ridge r.
int positionOfRidge (int ridge) noexcept;
} // namespace RidgeMap
} // namespace wexla
