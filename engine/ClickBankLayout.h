#pragma once

#include <cstdio>
#include <string>

namespace wexla
{
// The one description of the click bank and of the body it was made from: how many sticks,
// pressures, ridges and takes there are, where each click is filed in the sampler, what each is
// called in the archive, and how finely a stick position is told. Everything that counts ridges or
// picks a click reads it from here.
namespace ClickBankLayout
{
constexpr int numSticks = 3;
constexpr int numPressures = 6;
constexpr int numRidges = 36;
// Each pressure step plays this much louder than the one below (dB of a click's energy): the bank is
// made so, and what the engine adds to the clicks (the rasp between them) follows the same rule.
constexpr double pressureStepDb = 5.5;

// Recordings of every click; the sampler plays them in turn at random, never the same one twice.
constexpr int maxTakes = 8;

// Stick positions along the ridges, as the wheel's 14 bits give them: 0 to positionSteps - 1.
constexpr int positionSteps = 16384;
constexpr int maxPosition = positionSteps - 1;

// The sampler's program of a zero-based stick and pressure: 1 to 6 for the first stick, 7 to 12
// for the second, 13 to 18 for the third. Program 0 stays empty.
constexpr int programOf (int stick, int pressure) noexcept { return 1 + numPressures * stick + pressure; }

// The slot of a zero-based ridge within its program: 1 to 36.
constexpr int slotOf (int ridge) noexcept { return 1 + ridge; }

// The pressure step (0 to numPressures - 1) of a pressure from 0 to just below 1.
constexpr int pressureStepOf (float pressure) noexcept { return (int) ((float) numPressures * pressure); }

// The archive's name of a click, all zero-based: take 0 is "wexla_stick1_pressure1_01.tsq", later
// takes add "_take2", "_take3" and so on before the extension.
inline std::string clickName (int stick, int pressure, int ridge, int take = 0)
{
    char name[64];
    if (take == 0)
        std::snprintf (name, sizeof (name), "wexla_stick%d_pressure%d_%02d.tsq", stick + 1, pressure + 1, ridge + 1);
    else
        std::snprintf (name, sizeof (name), "wexla_stick%d_pressure%d_%02d_take%d.tsq", stick + 1, pressure + 1, ridge + 1, take + 1);
    return name;
}
} // namespace ClickBankLayout
} // namespace wexla
