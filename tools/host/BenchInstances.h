#pragma once

#include <memory>
#include <vector>

#include "PluginLoader.h"

// What an instance costs to create and prepare (at the bench's rate, 256-sample blocks), in time
// and in resident memory. The first instance in the process also loads the library, so it is
// reported apart from the mean of the further ones.
struct InstanceCost
{
    double firstMilliseconds = 0.0;
    double firstMebibytes = 0.0;
    int further = 0;
    double medianMilliseconds = 0.0;  // wall clock, create + prepare: the median, which a busy
                                      // machine's stalls of single instances do not move
    double meanCpuMilliseconds = 0.0; // CPU time of the whole process meanwhile
    double mebibytesEach = 0.0;       // resident growth per further instance
};

namespace BenchInstances
{
constexpr int blockSize = 256;

// Creates and prepares 1 + further instances of the described plug-in and hands them to kept,
// alive, so that each instance's memory is its own. Failures throw HostError.
InstanceCost measure (PluginLoader& loader, const juce::PluginDescription& description, double sampleRate,
                      int further, std::vector<std::unique_ptr<juce::AudioPluginInstance>>& kept);
} // namespace BenchInstances
