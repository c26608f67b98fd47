#include "Bench.h"

#include <unistd.h>

#include "BenchPlot.h"
#include "BenchReport.h"
#include "EditorSnapshot.h"
#include "HostError.h"
#include "ProgressBar.h"

namespace Bench
{
namespace
{
std::vector<BenchedBundle> describeAll (PluginLoader& loader, const BenchOptions& options)
{
    std::vector<BenchedBundle> bundles;
    for (const auto& bundle : options.bundles)
        bundles.push_back ({ bundle, loader.describe (bundle.file), {} });
    return bundles;
}

// All instances of all bundles stay alive until every bundle is measured, so that no bundle's
// instances settle into memory another one freed.
void measureInstances (PluginLoader& loader, const BenchOptions& options, std::vector<BenchedBundle>& bundles,
                       const std::function<void (double)>& progress)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> kept;
    for (size_t index = 0; index < bundles.size(); ++index)
    {
        bundles[index].instances = BenchInstances::measure (loader, bundles[index].description, options.sampleRate, options.instances, kept);
        progress ((double) (index + 1) / (double) bundles.size());
    }
}

void playOnce (PluginLoader& loader, const BenchedBundle& bundle, BenchRun& run, const BenchOptions& options,
               const std::function<void (double)>& progress)
{
    juce::String error;
    const auto instance = loader.instantiate (bundle.description, options.sampleRate, run.blockSize, error);
    if (instance == nullptr)
        throw HostError ("cannot instantiate the plug-in in " + bundle.bundle.file.getFullPathName()
                         + (error.isNotEmpty() ? ": " + error : juce::String()));

    BenchRunner::play (*instance, run, options.seconds, progress);
}

void writePlot (const BenchOptions& options, const std::vector<BenchRun>& runs)
{
    std::vector<const BenchRun*> shown;
    for (const auto& run : runs)
        if (run.scene == options.plotScene && run.blockSize == options.plotBlockSize)
            shown.push_back (&run);

    EditorSnapshot::writePng (BenchPlot::draw (shown), options.plot);
}
} // namespace

int run (const BenchOptions& options, std::ostream& out, std::ostream& err)
{
    PluginLoader loader;
    auto bundles = describeAll (loader, options);
    std::vector<BenchRun> runs;

    {
        ProgressBar progress (err, ! options.quiet && isatty (STDERR_FILENO) != 0, "measuring");

        // The instances count as one play's worth of the work.
        const auto jobs = (double) (1 + options.plays * options.scenes.size() * options.blockSizes.size() * bundles.size());
        auto jobsDone = 0.0;
        const auto report = [&] (double part) { progress.update ((jobsDone + part) / jobs); };

        measureInstances (loader, options, bundles, report);
        jobsDone += 1.0;

        for (const auto scene : options.scenes)
            for (const auto blockSize : options.blockSizes)
                for (const auto& bundle : bundles)
                    runs.push_back ({ bundle.bundle.label, scene, blockSize, options.sampleRate });

        // Each play goes through every run before the next starts, so that the plays of one
        // block lie far apart in time and a disturbance of the machine hits one of them at most.
        for (int play = 0; play < options.plays; ++play)
            for (size_t index = 0; index < runs.size(); ++index)
            {
                playOnce (loader, bundles[index % bundles.size()], runs[index], options, report);
                jobsDone += 1.0;
            }
    }

    BenchReport::print (out, options, bundles, runs);

    if (options.csv != juce::File())
        BenchReport::writeCsv (options.csv, runs);

    if (options.plot != juce::File())
        writePlot (options, runs);

    return 0;
}
} // namespace Bench
