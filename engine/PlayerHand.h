#pragma once

#include <cmath>
#include <cstdint>

#include "HandSpeed.h"

namespace wexla
{
// The player's hand on the strokes of the keys: each stroke its own speed, none quite like the last.
// The draws are a fixed sequence from restart(); restartAt (ppq) draws from the stroke's place in the
// song instead, so a stroke of a running song plays the same on every render, whatever played before.
class PlayerHand
{
public:
    void restart() noexcept { state = seed; }

    void restartAt (double ppq) noexcept
    {
        // On a grid of 960 per quarter: a stroke keeps its draw however the host cuts its blocks.
        state = seed ^ (uint64_t) std::llround (ppq * 960.0);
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

    uint64_t state = seed;

    // A split-mix step: a well mixed 64-bit value from a counter.
    uint64_t next() noexcept
    {
        state += 0x9E3779B97F4A7C15ull;
        auto z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    double uniform (double low, double high) noexcept { return low + (high - low) * (double) (next() >> 11) * 0x1.0p-53; }
};
} // namespace wexla
