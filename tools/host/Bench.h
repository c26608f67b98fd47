#pragma once

#include <iosfwd>

#include "BenchOptions.h"

// `wexla-host bench`: measures what each bundle's instances cost to create and hold, each bundle in
// a fresh process of the tool (so that no other plug-in's library, threads or freed memory is
// there), then plays every scene at every block size into a fresh instance of each bundle in turn
// (so that a change in the machine's load touches all bundles alike), as many times over as asked,
// and prints the tables. Writes the per-block CSV and the plot when asked. tool is the wexla-host
// program, run for the instances. Needs the framework's GUI initialised on the calling thread;
// failures throw HostError.
namespace Bench
{
int run (const BenchOptions& options, const juce::File& tool, std::ostream& out, std::ostream& err);
} // namespace Bench
