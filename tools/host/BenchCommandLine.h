#pragma once

#include "BenchOptions.h"

// The arguments of `wexla-host bench`: bundles (each optionally LABEL=BUNDLE) and options.
// --block and --scene repeat or take comma-separated lists. Bad arguments throw UsageError.
namespace BenchCommandLine
{
// Arguments after the word "bench".
BenchOptions parse (const juce::StringArray& arguments);
} // namespace BenchCommandLine
