#pragma once

#include <cstdint>

namespace clickgen
{
    // One ridge of the hand-carved body: no two are cut quite alike. Fixed for the instrument (drawn
    // once from its own seed), the same whichever stick plays it, at any pressure, in every take.
    struct Ridge
    {
        double place = 0.5;        // 0 at the handle end to 1 at the far end
        double height = 1.0;       // relative to the usual: a taller ridge is a longer ride up its flank
        double spacing = 1.0;      // relative gap to the ridge before: a longer fall strikes harder
        double strengthDb = 0.0;   // how much louder than the usual its strike sounds
        double brightness = 1.0;   // factor on the strike's upper band edge
        double depth = 1.0;        // factor on its lower band edge
        double toneHz = 3500.0;    // the pitch it rings at when struck: with the band edges, its colour
        uint64_t shellSeed = 0;    // its own weighting of the shell's modes
    };

    const Ridge& getRidge (int ridge);
}
