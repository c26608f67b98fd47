#pragma once

#include <iosfwd>
#include <vector>

#include "BenchInstances.h"
#include "BenchOptions.h"
#include "BenchRun.h"

// A measured bundle: what the host saw and what its instances cost.
struct BenchedBundle
{
    BenchBundle bundle;
    juce::PluginDescription description;
    InstanceCost instances;
};

// The bench's readable tables and its per-block CSV file.
namespace BenchReport
{
void print (std::ostream& out, const BenchOptions& options, const std::vector<BenchedBundle>& bundles,
            const std::vector<BenchRun>& runs);

// One line per timed block of every run; throws HostError when the file cannot be written.
void writeCsv (const juce::File& file, const std::vector<BenchRun>& runs);
} // namespace BenchReport
