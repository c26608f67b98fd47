/*
 * Animates 40 flakes kept in unit coordinates: advance moves each one step, and paint maps them to
 * pixels, sways them and resets any flake that reaches the ground line of its column. All
 * randomness is drawn once, at construction.
 */
#include "Snow.h"

#include <cmath>

#include "SnowGroundLine.h"
#include "SnowRandom.h"

namespace wexla
{
namespace
{
constexpr float twoPi = 6.2831855f;
} // namespace

Snow::Snow() : Snow (SnowRandom::shared()) {}

Snow::Snow (SnowRandom& random)
{
    // Seven draws per flake in a fixed order, each in [0, 1]; reordering them changes the snowfall
    // a given generator yields.
    for (auto& flake : flakes)
    {
        flake.x = random.nextUnit();
        flake.y = random.nextUnit();
        flake.fallSpeed = random.nextUnit();
        flake.size = random.nextUnit();
        flake.sway = random.nextUnit();
        flake.phase = random.nextUnit();
        flake.phaseSpeed = random.nextUnit();
    }
}

Snow::~Snow() = default;

void Snow::advance() noexcept
{
    for (auto& flake : flakes)
    {
        // Falls between 0.001 and 0.011 of the height per tick; fallSpeed 0.5 gives 0.006, about
        // 167 ticks from top to bottom.
        flake.y += flake.fallSpeed * 0.01f + 0.001f;

        if (flake.y >= 1.0f)
            flake.y = 0.0f;

        // Both terms are non-negative, so fmod keeps the phase in [0, 2π).
        flake.phase = std::fmod (flake.phaseSpeed * 0.02f + flake.phase, twoPi);
    }
}

float Snow::groundLineAt (int column) noexcept
{
    return (float) snowGroundLine[(size_t) juce::jlimit (0, designWidth - 1, column)];
}

void Snow::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    for (auto& flake : flakes)
    {
        const auto px = (std::sin (flake.phase) * flake.sway * 0.05f + flake.x) * width;
        const auto py = flake.y * height;

        // Truncation toward zero; the float limits keep the conversion defined for any position.
        const auto column = (int) juce::jlimit (-1.0f, (float) designWidth, px);

        // An x of 50.7 becomes column 50; anything left of the overlay reads column 0's row
        // through groundLineAt's clamp.
        if (groundLineAt (column) <= py)
        {
            // Reached the lettering: start again at the top on the next repaint.
            flake.y = 0.0f;
            continue;
        }

        const auto diameter = 1.0f + 3.0f * flake.size;
        // Fades in over the top quarter: y 0.1 gives alpha 0.4, and it is fully opaque from 0.25.
        g.setColour (juce::Colours::white.withAlpha (juce::jmin (4.0f * flake.y, 1.0f)));
        g.fillEllipse (px, py, diameter, diameter);
    }
}

void Snow::resized() {}
} // namespace wexla
