#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ClickModel.h"

namespace clickgen
{
    constexpr int minClickFrames = 437;
    constexpr int maxClickFrames = 4824;

    struct Click
    {
        ClickId click;
        std::string name;
        std::vector<int16_t> samples;
    };

    // The name the bank loader asks for: "wexla_stick1_pressure1_01.tsq" for the zero-based click
    // {0, 0, 0} in its first take, "wexla_stick1_pressure1_01_take2.tsq" for its second.
    std::string clickName (const ClickId& click);

    // Every take of every click: all first takes in loader order (stick, then pressure, then
    // ridge), as the bank has always begun, then all second takes in that order, and so on.
    // Synthesized, trimmed where they have died away, levelled (see PressureLevels.h) and quantised
    // to 16 bits.
    std::vector<Click> buildClickBank();

    // Where a click stands in that order.
    constexpr size_t bankIndex (const ClickId& click)
    {
        return (size_t) (((click.take * numSticks + click.stick) * numPressures + click.pressure) * numRidges + click.ridge);
    }

    constexpr size_t numBankClicks = (size_t) numTakes * numSticks * numPressures * numRidges;

    // The archive of the encoded clicks, in the order given.
    std::vector<uint8_t> buildClickArchive (const std::vector<Click>& clicks);
}
