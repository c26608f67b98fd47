#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "BenchRun.h"

// A picture of block times over time: one lane per run (say before, after and the floor, all of
// one scene and block size), on one shared scale in percent of the block's duration, so that a
// flat run looks flat beside a spiky one. Each pixel column shows the longest and the shortest
// block it covers; dashed lines mark the run's mean and 99th percentile.
namespace BenchPlot
{
juce::Image draw (const std::vector<const BenchRun*>& runs, int width = 1200, int laneHeight = 170);
} // namespace BenchPlot
