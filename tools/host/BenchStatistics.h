#pragma once

#include <vector>

#include "BenchRun.h"

// A run's block times in the figures the bench reports.
struct BlockSummary
{
    int blocks = 0;
    double blockMicroseconds = 0.0; // how long the block's audio lasts
    double meanMicroseconds = 0.0;
    double percentile99Microseconds = 0.0;
    double longestMicroseconds = 0.0;
    double realTime = 0.0;           // audio time ÷ time spent in processBlock
    double otherThreadsShare = 0.0;  // CPU of the process's other threads, as a share of one core

    double percentOfBlock (double microseconds) const { return 100.0 * microseconds / blockMicroseconds; }
};

namespace BenchStatistics
{
// The nearest-rank percentile (fraction 0 to 1) of the values; 0 for none.
double percentile (std::vector<double> values, double fraction);

BlockSummary summarise (const BenchRun& run);
} // namespace BenchStatistics
