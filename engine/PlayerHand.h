#pragma once

#include <cmath>
#include <cstdint>

#include "HandSpeed.h"
#include "SplitMix.h"

namespace wexla
{
// The player's hand on the strokes of the keys: each stroke its own speed, none quite like the last.
// The draws are a fixed sequence from restart(); restartAt (ppq) draws from the stroke's place in the
// song instead, so a stroke of a running song plays the same on every render, whatever played before.
class PlayerHand
{
public:
    void restart() noexcept { draws.state = seed; }

    void restartAt (double ppq) noexcept
    {
        // On a grid of 960 per quarter: a stroke keeps its draw however the host cuts its blocks.
        draws.state = seed ^ (uint64_t) std::llround (ppq * 960.0);
    }

    // The next stroke's speed: it starts at 35 to 50 % of its peak and ends at 40 to 55 %, with the
    // peak at 42 to 58 % of its time.
    HandSpeed nextStroke() noexcept
    {
        const auto startSpeed = uniform (0.35, 0.50);
        const auto endSpeed = uniform (0.40, 0.55);
        const auto peakAt = uniform (0.42, 0.58);
        return { startSpeed, endSpeed, peakAt };
    }

private:
    static constexpr uint64_t seed = 0x5745584C41ull; // any fixed value

    SplitMix draws { seed };

    double uniform (double low, double high) noexcept { return draws.uniform (low, high); }
};
} // namespace wexla
