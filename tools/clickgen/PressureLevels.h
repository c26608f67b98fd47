#pragma once

#include "ClickModel.h"
#include "engine/ClickBankLayout.h"

// The bank's dynamics, in one place to retune: how much louder each pressure plays, and where the
// loudest click peaks. The engine calibrates the overall level on top of this.
namespace clickgen
{
    // Each pressure step is this much louder than the one below, in dB of a click's energy: pressure
    // 1 to 5 spans 22 dB, the lightest to the hardest 27.5 dB: after the compressor a velocity-120
    // stroke still plays some 14 dB above a velocity-40 one.
    constexpr double pressureStepDb = wexla::ClickBankLayout::pressureStepDb;

    // Level of a pressure (0 to 5) relative to the hardest, in dB of a click's energy.
    constexpr double pressureLevelDb (int pressure)
    {
        return -pressureStepDb * (numPressures - 1 - pressure);
    }

    // Sticks relative to the hardwood one: steel rings brighter, bamboo speaks softer.
    constexpr double stickLevelDb[numSticks] { 0.0, -1.0, -2.0 };

    // Each take's level is drawn within this much either way of its click's, so that the takes of a
    // click stay within 1.5 dB of their mean.
    constexpr double takeLevelSpreadDb = 0.9;

    // The loudest click of the whole bank peaks here, in dBFS: headroom for the sampler's voices
    // and the output stage, whose limiter should only catch accidents.
    constexpr double loudestClickPeakDbfs = -11.0;
}
