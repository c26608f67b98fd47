#pragma once

#include <array>

#include "KeyChart.h"

namespace wexla
{
// A stroke of a rhythm, on a grid of twelve ticks per quarter note (sixteenths are 3 ticks, eighth
// triplets 4).
struct RhythmStroke
{
    int startTick = 0;
    int lengthTicks = 0;
    int ridges = 0;
    StrokeDirection direction = StrokeDirection::down;
    float accent = 1.0f; // scales the key's velocity
};

struct Rhythm
{
    static constexpr int ticksPerQuarter = 12;
    static constexpr int maxStrokes = 16;

    const char* name = nullptr;
    int lengthTicks = 0; // one pattern; it restarts at every bar of the song
    int numStrokes = 0;
    std::array<RhythmStroke, maxStrokes> strokes {};

    double lengthQuarters() const noexcept { return (double) lengthTicks / ticksPerQuarter; }
};

namespace Rhythms
{
constexpr int count = 7;

// The rhythms in the order of their keys.
const Rhythm& get (int index) noexcept;
} // namespace Rhythms
} // namespace wexla
