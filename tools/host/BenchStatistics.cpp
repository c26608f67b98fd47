/*
 * Reduces a run's shortest per-block times to the figures the report prints: the mean, the
 * nearest-rank 99th percentile, the longest time and the speed relative to real time. It also
 * gives the CPU share of the process's other threads.
 */
#include "BenchStatistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace BenchStatistics
{
double percentile (std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;

    // 1000 values at 0.99 give rank 990 and index 989. A fraction of 0 is clamped to the smallest
    // value.
    const auto rank = (size_t) std::ceil (fraction * (double) values.size());
    const auto index = std::clamp<size_t> (rank, 1, values.size()) - 1;
    std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) index, values.end());
    return values[index];
}

BlockSummary summarise (const BenchRun& run)
{
    const auto& times = run.microseconds;

    BlockSummary summary;
    summary.blocks = (int) times.size();
    summary.blockMicroseconds = 1.0e6 * run.blockSize / run.sampleRate;

    const auto audioSeconds = run.audioSeconds();
    summary.otherThreadsShare = audioSeconds > 0.0 ? std::max (0.0, run.processCpuSeconds - run.threadCpuSeconds) / audioSeconds : 0.0;

    if (times.empty())
        return summary;

    const auto total = std::accumulate (times.begin(), times.end(), 0.0);
    summary.meanMicroseconds = total / (double) times.size();
    summary.percentile99Microseconds = percentile (times, 0.99);
    summary.longestMicroseconds = *std::max_element (times.begin(), times.end());
    // For example, 1000 blocks of 5333 µs of audio processed in 533333 µs in all run 10 times
    // faster than real time.
    summary.realTime = total > 0.0 ? summary.blockMicroseconds * (double) times.size() / total : 0.0;
    return summary;
}
} // namespace BenchStatistics
