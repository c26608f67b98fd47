/*
 * Measures how long instances of one plug-in take to create and prepare, and how much resident
 * memory they add. measure creates one instance and then further ones through createAndPrepare,
 * which keeps each alive in kept so that later memory readings include it. The first instance is
 * reported separately. The rest give a median wall time, a mean CPU time and memory per instance.
 */
#include "BenchInstances.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "HostError.h"
#include "OfflineRenderer.h"
#include "ProcessCounters.h"

namespace BenchInstances
{
namespace
{
double processCpuMilliseconds()
{
    timespec time {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &time);
    // Process CPU time across all threads, in milliseconds; for example, a tv_nsec of 500000 adds
    // 0.5.
    return (double) time.tv_sec * 1.0e3 + (double) time.tv_nsec * 1.0e-6;
}

struct Timed
{
    double milliseconds = 0.0;
    double cpuMilliseconds = 0.0;
};

Timed createAndPrepare (PluginLoader& loader, const juce::PluginDescription& description, double sampleRate,
                        std::vector<std::unique_ptr<juce::AudioPluginInstance>>& kept)
{
    using Clock = std::chrono::steady_clock;

    const auto cpuStart = processCpuMilliseconds();
    const auto start = Clock::now();

    juce::String error;
    auto instance = loader.instantiate (description, sampleRate, blockSize, error);
    if (instance == nullptr)
        throw HostError ("cannot instantiate " + description.name + " from " + description.fileOrIdentifier
                         + (error.isNotEmpty() ? ": " + error : juce::String()));

    OfflineRenderer::prepare (*instance, sampleRate, blockSize, false);

    // The clock stops before push_back, so the vector's growth is not timed.
    const auto end = Clock::now();
    kept.push_back (std::move (instance));
    return { std::chrono::duration<double, std::milli> (end - start).count(), processCpuMilliseconds() - cpuStart };
}
} // namespace

InstanceCost measure (PluginLoader& loader, const juce::PluginDescription& description, double sampleRate,
                      int further, std::vector<std::unique_ptr<juce::AudioPluginInstance>>& kept)
{
    InstanceCost cost;
    cost.further = further;

    const auto beforeFirst = ProcessCounters::residentMebibytes();
    cost.firstMilliseconds = createAndPrepare (loader, description, sampleRate, kept).milliseconds;
    const auto afterFirst = ProcessCounters::residentMebibytes();
    cost.firstMebibytes = afterFirst - beforeFirst;

    std::vector<double> wallTimes;
    for (int count = 0; count < further; ++count)
    {
        const auto timed = createAndPrepare (loader, description, sampleRate, kept);
        wallTimes.push_back (timed.milliseconds);
        // Dividing each term by further builds the mean as the loop runs.
        cost.meanCpuMilliseconds += timed.cpuMilliseconds / further;
    }

    std::sort (wallTimes.begin(), wallTimes.end());
    const auto middle = wallTimes.size() / 2;
    // For example, times 3, 1, 2 sort to 1, 2, 3 and give 2, while 1, 2, 3, 10 give 2.5.
    cost.medianMilliseconds = wallTimes.size() % 2 == 1 ? wallTimes[middle] : 0.5 * (wallTimes[middle - 1] + wallTimes[middle]);

    // All growth since the first instance, shared evenly among the further instances.
    cost.mebibytesEach = (ProcessCounters::residentMebibytes() - afterFirst) / further;
    return cost;
}
} // namespace BenchInstances
