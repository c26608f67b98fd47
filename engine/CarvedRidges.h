#pragma once

#include "ClickBankLayout.h"

namespace wexla
{
// Where the ridges of the body begin when a stroke of the keys crosses them. The body is carved by
// hand: each boundary lies a little off its even place (by up to 0.14 of a ridge), so the ridges are
// 0.79 to 1.18 ridges wide and a stroke's clicks never fall like a metronome's. The ends of the body
// stay at 0 and numRidges. The wheel's map of positions to ridges is the even one.
namespace CarvedRidges
{
// The lower boundary of ridge k, as an offset from k, for every ridge of the body.
constexpr int tableSize = ClickBankLayout::numRidges;
constexpr double offsets[tableSize] = {
     0.00, -0.11,  0.05,  0.04, -0.11,  0.00, -0.08, -0.14, -0.11,  0.05, -0.11, -0.12,
    -0.10, -0.03, -0.01,  0.05,  0.08, -0.11, -0.05,  0.08, -0.13, -0.14,  0.04,  0.12,
     0.09,  0.00,  0.02, -0.02, -0.06, -0.13, -0.04, -0.08, -0.05,  0.09,  0.06, -0.08,
};

// Boundary k (0 to numRidges) in ridges along the body; a body of more ridges than the table is even
// beyond it.
inline double boundary (int k, int numRidges) noexcept
{
    if (k <= 0 || k >= numRidges || k >= tableSize)
        return (double) k;
    return k + offsets[k];
}

// The boundary nearest to position, where a stroke starting from there sets the stick down.
inline int nearestBoundary (double position, int numRidges) noexcept
{
    if (! (position > 0.0))
        return 0;
    if (position >= numRidges)
        return numRidges;

    // Offsets are well below half a ridge: the nearest boundary is among the even ones around position.
    auto k = (int) position;
    auto best = k;
    for (int candidate = k - 1; candidate <= k + 2; ++candidate)
    {
        if (candidate < 0 || candidate > numRidges)
            continue;
        const auto distance = position - boundary (candidate, numRidges);
        const auto bestDistance = position - boundary (best, numRidges);
        if (distance * distance < bestDistance * bestDistance)
            best = candidate;
    }
    return best;
}
} // namespace CarvedRidges
} // namespace wexla
