#pragma once

#include <iosfwd>

#include "BenchOptions.h"

// `wexla-host bench`: measures what each bundle's instances cost to create and hold, then plays
// every scene at every block size into a fresh instance of each bundle in turn (so that a change
// in the machine's load touches all bundles alike), as many times over as asked, and prints the
// tables. Writes the per-block CSV
// and the plot when asked. Needs the framework's GUI initialised on the calling thread; failures
// throw HostError.
namespace Bench
{
int run (const BenchOptions& options, std::ostream& out, std::ostream& err);
} // namespace Bench
