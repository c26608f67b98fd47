#pragma once

#include <vector>

#include "engine/ClickBankLayout.h"

namespace clickgen
{
    // Where and how one click is played: zero-based stick (0 to 2), pressure (0 to 5) and ridge
    // (0 to 35, from the handle end to the far end of the body), and which of its takes.
    struct ClickId
    {
        int stick = 0;
        int pressure = 0;
        int ridge = 0;
        int take = 0;
    };

    // The bank the plug-in loads (wexla::ClickBankLayout).
    constexpr int numSticks = wexla::ClickBankLayout::numSticks;
    constexpr int numPressures = wexla::ClickBankLayout::numPressures;
    constexpr int numRidges = wexla::ClickBankLayout::numRidges;
    // Takes of every click, each its own performance of the same ridge, so that a repeated stroke
    // never plays the very same sound twice.
    constexpr int numTakes = 4;
    static_assert (numTakes <= wexla::ClickBankLayout::maxTakes, "the loader files at most maxTakes takes of a click");
    constexpr double sampleRate = 44100.0;

    // A physical sketch of one ridge click, as a scraper sounds: the stick rasps up the ridge's
    // flank (friction noise swelling for a millisecond or two), leaves the crest and strikes the next
    // ridge. The strike is a noise burst of a few milliseconds in the band the stick lets through
    // (harder pressure opens it upwards), with the ridge's own pitch, the crack of the contact, the
    // shell's dense modes rung in the ridge's own pattern, the stick's own modes, and the hollow's
    // low resonance far below it all. Each ridge is carved once (Ridges.h); each take draws its own
    // noise, timing and colour. The result is not yet trimmed or scaled; every call with the same
    // click gives the same samples.
    std::vector<double> synthesizeClick (const ClickId& click);

    // Names of the sticks' materials, for the report.
    const char* getStickName (int stick);
}
