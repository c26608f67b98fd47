/*
 * Benchmarks plug-in bundles. For each bundle it first measures instance cost by running this tool
 * again in a child process with --instances-only and parsing the one tagged line the child prints.
 * It then plays every run and passes the results to the report, the CSV and the plot. costLine
 * writes that line and measureInChildProcess reads it, so the two must agree on the tag and on the
 * order of the five figures.
 */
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

// The line a process measuring one bundle's instances prints for its parent.
const juce::String costTag ("instance-cost");

// Writes the tag followed by five figures with four decimals, in the order measureInChildProcess
// reads them back. further is not written, because the parent already has it in options.instances.
juce::String costLine (const InstanceCost& cost)
{
    juce::StringArray figures { costTag };
    for (const auto value : { cost.firstMilliseconds, cost.firstMebibytes, cost.medianMilliseconds, cost.meanCpuMilliseconds, cost.mebibytesEach })
        figures.add (juce::String (value, 4));
    return figures.joinIntoString (" ");
}

// Reads all output before waiting, then waits up to 60 seconds. The first tagged line with exactly
// six tokens supplies the cost, with options.instances as further. If no such line exists, the
// error carries the child's whole output on one line.
InstanceCost measureInChildProcess (const juce::File& tool, const BenchOptions& options, const BenchBundle& bundle)
{
    juce::ChildProcess child;
    const juce::StringArray command { tool.getFullPathName(), "bench", "--instances-only", "--instances", juce::String (options.instances),
                                      "--rate", juce::String (options.sampleRate), bundle.file.getFullPathName() };
    if (! child.start (command, juce::ChildProcess::wantStdOut))
        throw HostError ("cannot start " + tool.getFullPathName() + " to measure the instances of " + bundle.label);

    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith (costTag + " "))
        {
            const auto figures = juce::StringArray::fromTokens (line, " ", "");
            if (figures.size() == 6)
                return { figures[1].getDoubleValue(), figures[2].getDoubleValue(), options.instances, figures[3].getDoubleValue(),
                         figures[4].getDoubleValue(), figures[5].getDoubleValue() };
        }

    throw HostError ("measuring the instances of " + bundle.label + " failed: " + output.trim().replace ("\n", " "));
}

// The framework's LV2 host frees a plug-in before it stops the plug-in's worker thread, so deleting an
// instance whose worker is busy (avldrums' loads its kit there) runs code that is no longer mapped.
// LV2 instances are therefore kept, idle, until the process ends.
void keepUntilExit (std::unique_ptr<juce::AudioPluginInstance>& instance)
{
    // Instances of other formats stay with the caller's unique_ptr and are destroyed when it goes
    // out of scope.
    if (instance->getPluginDescription().pluginFormatName != "LV2")
        return;

    // The vector is allocated once and never deleted, so kept instances are not destroyed even
    // during static destruction.
    static auto* const kept = new std::vector<std::unique_ptr<juce::AudioPluginInstance>>();
    kept->push_back (std::move (instance));
}

void playOnce (PluginLoader& loader, const BenchedBundle& bundle, BenchRun& run, const BenchOptions& options,
               const std::function<void (double)>& progress)
{
    juce::String error;
    // Each play gets a fresh instance at the run's block size, and progress is passed on to
    // BenchRunner::play.
    auto instance = loader.instantiate (bundle.description, options.sampleRate, run.blockSize, error);
    if (instance == nullptr)
        throw HostError ("cannot instantiate the plug-in in " + bundle.bundle.file.getFullPathName()
                         + (error.isNotEmpty() ? ": " + error : juce::String()));

    BenchRunner::play (*instance, run, options.seconds, progress);
    keepUntilExit (instance);
}

void writePlot (const BenchOptions& options, const std::vector<BenchRun>& runs)
{
    // Only runs that match the chosen scene and block size are drawn, one lane per bundle, in
    // bundle order.
    std::vector<const BenchRun*> shown;
    for (const auto& run : runs)
        if (run.scene == options.plotScene && run.blockSize == options.plotBlockSize)
            shown.push_back (&run);

    EditorSnapshot::writePng (BenchPlot::draw (shown), options.plot);
}
} // namespace

int run (const BenchOptions& options, const juce::File& tool, std::ostream& out, std::ostream& err)
{
    PluginLoader loader;
    auto bundles = describeAll (loader, options);

    if (options.instancesOnly)
    {
        // In the child, kept holds every instance until the cost is printed, so each instance
        // stays resident while the later ones are measured.
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> kept;
        out << costLine (BenchInstances::measure (loader, bundles.front().description, options.sampleRate, options.instances, kept))
            << std::endl;
        return 0;
    }

    std::vector<BenchRun> runs;
    {
        ProgressBar progress (err, ! options.quiet && isatty (STDERR_FILENO) != 0, "measuring");

        // The instances count as one play's worth of the work.
        const auto jobs = (double) (1 + options.plays * options.scenes.size() * options.blockSizes.size() * bundles.size());
        auto jobsDone = 0.0;
        const auto report = [&] (double part) { progress.update ((jobsDone + part) / jobs); };

        for (size_t index = 0; index < bundles.size(); ++index)
        {
            bundles[index].instances = measureInChildProcess (tool, options, bundles[index].bundle);
            // Progress within the instances job is the fraction of bundles measured so far.
            report ((double) (index + 1) / (double) bundles.size());
        }
        jobsDone += 1.0;

        // Runs are laid out scene by scene, then by block size, with bundles innermost, so index %
        // bundles.size() below gives each run's bundle.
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
                // jobsDone advances only after the play, so the part that report receives adds the
                // play's own progress on top.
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
