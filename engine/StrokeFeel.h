#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Parameters.h"
#include "SplitMix.h"

namespace wexla
{
// How the strokes the keys draw lean off the grid: swing and a human hand. Both are decided by the
// song (a stroke's place in it), never by chance, so every playback and export sounds the same.
struct StrokeFeel
{
    double swing = 0.5;     // the share of a pair of grid steps its first note takes, 0.5 to 0.75
    SwingGrid grid = SwingGrid::sixteenths;
    double humanize = 0.0;  // 0 to 1

    bool swings() const noexcept { return swing > 0.5; }
};

namespace Swing
{
constexpr double straight = 0.5;
constexpr double hardest = 0.75;

// One step of the grid that swings, in quarter notes.
inline double stepQuarters (SwingGrid grid) noexcept { return grid == SwingGrid::eighths ? 0.5 : 0.25; }

// The longest a note is moved, in quarter notes (an eighth's off-beat at 75 %).
constexpr double largestDelayQuarters = (hardest - straight) * 1.0;

// Where a note written `into` quarter notes after the start of its bar plays. Each pair of grid steps
// from the bar's start is stretched so that its off-beat falls at the swing's share of the pair: the
// pair's first half maps onto [0, swing), its second onto [swing, 1). Downbeats stay, the off-beat
// lands on the swung place, notes in between keep their order, and no note moves earlier. A pair the
// bar cuts short (an odd metre) stays straight.
inline double warp (double into, double barQuarters, const StrokeFeel& feel) noexcept
{
    if (! feel.swings() || ! (into > 0.0))
        return into;

    const auto swing = std::min (feel.swing, hardest);
    const auto pair = 2.0 * stepQuarters (feel.grid);
    const auto pairStart = std::floor (into / pair) * pair;
    if (pairStart + pair > barQuarters + 1.0e-9)
        return into;

    const auto u = (into - pairStart) / pair;
    const auto swung = u < 0.5 ? u * 2.0 * swing : swing + (u - 0.5) * 2.0 * (1.0 - swing);
    return pairStart + swung * pair;
}
// A stroke written `into` quarter notes after its bar's start and lasting `length` quarter notes,
// swung: how much later it starts, and how long it lasts once its start and end are both warped.
// Without swing, no delay and the very length given.
struct Swung
{
    double delay;
    double length;
};

inline Swung place (double into, double length, double barQuarters, const StrokeFeel& feel) noexcept
{
    if (! feel.swings())
        return { 0.0, length };

    const auto swungInto = warp (into, barQuarters, feel);
    return { swungInto - into, warp (into + length, barQuarters, feel) - swungInto };
}
} // namespace Swing

// A human hand's touch on one stroke: a little early or late, a little harder or softer, a little
// faster or slower. Each is a sum of three even draws in [-1, 1), so its standard deviation is one
// unit and it never exceeds three; the units below are those at Humanize 100 %, and scale with it.
struct HumanTouch
{
    static constexpr double timeUnitSeconds = 0.004;   // 4 ms: never more than 12 ms either way
    static constexpr double pressureUnit = 8.0 / 128.0; // 8 velocity steps: never more than 24
    static constexpr double lengthUnit = 0.05;          // 5 % of the stroke's time: never more than 15 %

    double seconds = 0.0;   // how much later than its place the stroke starts (earlier below 0)
    double pressure = 0.0;  // added to the stroke's pressure (0 to 1)
    double lengthScale = 1.0;

    // The touch of the stroke that `key` names (its place in the song and its key), at the given
    // amount (0 to 1). An amount of 0 is no touch at all.
    static HumanTouch of (uint64_t key, double amount) noexcept
    {
        HumanTouch touch;
        if (! (amount > 0.0))
            return touch;

        SplitMix draws { seed ^ key };
        // Three draws are taken for each even when the amount is small: the touch only scales.
        const auto time = unit (draws);
        const auto press = unit (draws);
        const auto length = unit (draws);

        amount = std::min (amount, 1.0);
        touch.seconds = amount * timeUnitSeconds * time;
        touch.pressure = amount * pressureUnit * press;
        touch.lengthScale = 1.0 + amount * lengthUnit * length;
        return touch;
    }

    // The key of a stroke at a place in the song (quarter notes) from a key of the keyboard: places on
    // a grid of 960 per quarter, so that a block's rounding never changes the draw.
    static uint64_t keyAt (double ppq, int note) noexcept
    {
        return ((uint64_t) std::llround (ppq * 960.0) << 8) ^ (uint64_t) (note & 0xFF);
    }

private:
    static constexpr uint64_t seed = 0x48554D414E31ull; // any fixed value, apart from the hand's

    static double unit (SplitMix& draws) noexcept
    {
        return draws.uniform (-1.0, 1.0) + draws.uniform (-1.0, 1.0) + draws.uniform (-1.0, 1.0);
    }
};
} // namespace wexla
