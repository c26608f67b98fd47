// wexla_soak: plays several instances of a plug-in bundle for a long time the way a busy session
// does, and fails on anything that should never happen there. See SoakPlayer for the audio thread.
//
//   wexla_soak --plugin Wexla.vst3 [--seconds 600] [--instances 8] [--rate 48000] [--block 256]
//              [--seed 1] [--report folder]
//
// The message thread saves one instance's state and loads it into another every quarter second,
// and opens the editor of the first instance for two seconds out of every four (under a display,
// e.g. xvfb-run -a). The report folder gets memory.csv, memory.png and summary.txt.
#include <algorithm>
#include <dlfcn.h>

#include <iostream>

#include "EditorSession.h"
#include "MemoryCurve.h"
#include "OfflineRenderer.h"
#include "PluginLoader.h"
#include "PluginState.h"
#include "SoakPlayer.h"
#include "WaitSuppressions.h"
#include "WindowGrab.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define WEXLA_SANITIZED 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define WEXLA_SANITIZED 1
 #endif
#endif

namespace
{
constexpr bool sanitized =
#if WEXLA_SANITIZED
    true;
#else
    false;
#endif

// After the warm-up, memory (sampled with the editor closed) may grow by 1 MB over the run, no more.
constexpr double allowedGrowthMegabytes = 1.0;
constexpr double editorCycleSeconds = 4.0;
constexpr double editorOpenSeconds = 2.0;
constexpr double stateSwapSeconds = 0.25;

struct Options
{
    juce::File plugin;
    double seconds = 600.0;
    int instances = 8;
    double rate = 48000.0;
    int block = 256;
    juce::int64 seed = 1;
    juce::File report;
    juce::File waitSuppressions;
};

Options parse (const juce::StringArray& args)
{
    Options o;
    for (int i = 0; i + 1 < args.size(); i += 2)
    {
        const auto& key = args[i];
        const auto& value = args[i + 1];
        if (key == "--plugin") o.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (key == "--seconds") o.seconds = value.getDoubleValue();
        else if (key == "--instances") o.instances = value.getIntValue();
        else if (key == "--rate") o.rate = value.getDoubleValue();
        else if (key == "--block") o.block = value.getIntValue();
        else if (key == "--seed") o.seed = value.getLargeIntValue();
        else if (key == "--report") o.report = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (key == "--wait-suppressions") o.waitSuppressions = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else throw std::runtime_error ("unknown option " + key.toStdString());
    }

    if (o.plugin == juce::File() || o.seconds <= 0.0 || o.instances < 1 || o.rate <= 0.0 || o.block < 1)
        throw std::runtime_error ("usage: wexla_soak --plugin BUNDLE [--seconds S] [--instances N] [--rate R] "
                                  "[--block B] [--seed N] [--report FOLDER] [--wait-suppressions FILE]");
    return o;
}

// How far memory rose over the run: the median of the last quarter of the samples less that of the
// first. A leak raises the whole of the last quarter; the allocator, as the editor comes and goes,
// moves single samples and sometimes gives back several megabytes for a while, which the medians
// do not take for a trend (a least-squares line did).
double growthOverRun (std::vector<double> samples)
{
    if (samples.size() < 2)
        return 0.0;

    const auto quarter = std::max<size_t> (1, samples.size() / 4);
    const auto median = [] (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto middle = values.size() / 2;
        return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
    };

    return median ({ samples.end() - (std::ptrdiff_t) quarter, samples.end() })
         - median ({ samples.begin(), samples.begin() + (std::ptrdiff_t) quarter });
}

// The function a code address lies in, as addr2line names it from the module's symbol table, or an
// empty string when it cannot tell.
juce::String functionAt (const void* address)
{
    Dl_info info {};
    if (dladdr (address, &info) == 0 || info.dli_fname == nullptr)
        return {};

    const auto offset = (juce::pointer_sized_int) address - (juce::pointer_sized_int) info.dli_fbase;
    juce::ChildProcess addr2line;
    if (! addr2line.start (juce::StringArray { "addr2line", "-f", "-C", "-e", info.dli_fname,
                                               "0x" + juce::String::toHexString (offset) }))
        return {};

    const auto name = juce::StringArray::fromLines (addr2line.readAllProcessOutput())[0].trim();
    return name == "??" ? juce::String() : name;
}

// "module+0xoffset" for a code address, which addr2line turns into a function and line.
juce::String describeAddress (const void* address)
{
    Dl_info info {};
    if (dladdr (address, &info) == 0 || info.dli_fname == nullptr)
        return juce::String::toHexString ((juce::pointer_sized_int) address);

    const auto offset = (juce::pointer_sized_int) address - (juce::pointer_sized_int) info.dli_fbase;
    return juce::File (info.dli_fname).getFileName() + "+0x" + juce::String::toHexString (offset)
         + (info.dli_sname != nullptr ? " (" + juce::String (info.dli_sname) + ")" : juce::String());
}

// A wait's stack as a report shows it: each frame's place and function.
struct DescribedStack
{
    juce::StringArray places, functions;
};

DescribedStack describeStack (const SoakPlayer::Findings::WaitSite& site)
{
    DescribedStack stack;
    for (int i = 0; i < site.numFrames; ++i)
    {
        // A return address lies after its call, sometimes already in the next function.
        const auto* inCall = static_cast<const char*> (site.frames[(size_t) i]) - 1;
        stack.places.add (describeAddress (inCall));
        stack.functions.add (functionAt (inCall));
    }
    return stack;
}

class Soak
{
public:
    explicit Soak (const Options& optionsToUse) : options (optionsToUse), random (optionsToUse.seed) {}

    int run()
    {
        load();

        std::vector<juce::AudioPluginInstance*> playing;
        for (auto& p : plugins)
            playing.push_back (p.instance.get());
        const auto warmUp = warmUpSeconds();
        SoakPlayer player (playing, options.rate, options.block, options.seed, warmUp);

        const auto start = juce::Time::getMillisecondCounterHiRes() / 1000.0;
        auto nextSample = 0.0, nextSwap = 0.0;
        std::vector<double> closedBeforeOpening; // memory just before each editor opening after warm-up

        player.start();
        for (;;)
        {
            const auto t = juce::Time::getMillisecondCounterHiRes() / 1000.0 - start;
            if (t >= options.seconds)
                break;

            const auto shouldBeOpen = std::fmod (t, editorCycleSeconds) >= editorCycleSeconds - editorOpenSeconds;
            if (shouldBeOpen != editor.isOpen())
            {
                if (shouldBeOpen && t >= warmUp)
                    closedBeforeOpening.push_back (MemoryCurve::residentMegabytes());
                shouldBeOpen ? editor.open (*plugins.front().instance) : editor.close();
                ++editorCycles;
            }

            if (t >= nextSwap)
            {
                swapStates();
                nextSwap += stateSwapSeconds;
            }

            if (t >= nextSample)
            {
                memory.add (t, editor.isOpen());
                nextSample += 1.0;
            }

            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
        player.stop();
        editor.close();
        memory.add (options.seconds, false);

        return judge (player.getFindings(), warmUp, closedBeforeOpening);
    }

private:
    void load()
    {
        PluginLoader loader;
        for (int i = 0; i < options.instances; ++i)
        {
            plugins.push_back (loader.load (options.plugin, options.rate, options.block));
            OfflineRenderer::prepare (*plugins.back().instance, options.rate, options.block, false);
        }
    }

    double warmUpSeconds() const { return juce::jmin (60.0, juce::jmax (15.0, options.seconds / 4.0)); }

    // A host restoring one track's preset on another while the session plays.
    void swapStates()
    {
        auto& from = *plugins[(size_t) random.nextInt ((int) plugins.size())].instance;
        auto& to = *plugins[(size_t) random.nextInt ((int) plugins.size())].instance;
        PluginState::restore (to, PluginState::save (from));
        ++stateSwaps;
    }

    int judge (const SoakPlayer::Findings& f, double warmUp, const std::vector<double>& closedBeforeOpening)
    {
        juce::StringArray failures, lines;
        const auto mb = [] (double v) { return juce::String (v, 2) + " MB"; };

        const auto growth = growthOverRun (closedBeforeOpening);

        double afterWarmUpLow = 1.0e9, afterWarmUpHigh = 0.0;
        for (const auto& s : memory.getSamples())
            if (s.seconds >= warmUp)
            {
                afterWarmUpLow = juce::jmin (afterWarmUpLow, s.megabytes);
                afterWarmUpHigh = juce::jmax (afterWarmUpHigh, s.megabytes);
            }

        lines.add ("soak of " + juce::String (options.instances) + " instances of " + options.plugin.getFileName()
                   + " for " + juce::String (options.seconds, 0) + " s at " + juce::String (options.rate, 0)
                   + " Hz, blocks of " + juce::String (options.block) + (sanitized ? " (sanitizer build)" : ""));
        lines.add ("blocks: " + juce::String (f.blocks.load()) + "; editor openings and closings: "
                   + juce::String (editorCycles) + "; state swaps: " + juce::String (stateSwaps));
        lines.add ("resident memory: " + mb (memory.getSamples().front().megabytes) + " at start, "
                   + mb (afterWarmUpLow) + " to " + mb (afterWarmUpHigh) + " after the warm-up of "
                   + juce::String (warmUp, 0) + " s, " + mb (memory.getSamples().back().megabytes) + " at the end");
        lines.add ("growth with the editor closed (median of the last quarter less the first), across " + juce::String ((int) closedBeforeOpening.size())
                   + " openings after the warm-up: " + mb (growth));
        lines.add ("non-finite samples: " + juce::String (f.nonFiniteSamples.load()));
        lines.add ("in processBlock: " + juce::String (f.allocations.load()) + " allocations ("
                   + juce::String (f.allocationsAfterWarmUp.load()) + " after the warm-up), "
                   + juce::String (f.locks.load()) + " locks, " + juce::String (f.waits.load()) + " waits ("
                   + juce::String (f.waitsInHostCode.load()) + " in the host's own code)");
        for (const auto& caller : f.lockCallers)
            if (auto* address = caller.load())
                lines.add ("  a lock called from " + describeAddress (address));
        juce::int64 suppressedWaits = 0;
        const auto suppressions = WaitSuppressions::read (options.waitSuppressions);
        for (int i = 0; i < f.numWaitSites; ++i)
        {
            const auto& site = f.waitSites[(size_t) i];
            const auto stack = describeStack (site);
            const auto owner = suppressions.owner (stack.functions);
            auto line = "  " + juce::String (site.count) + " waits in " + (owner.isNotEmpty() ? owner : juce::String ("an unknown function"));
            if (const auto* why = site.inHostCode ? nullptr : suppressions.reasonFor (owner))
            {
                suppressedWaits += site.count;
                line += " (suppressed: " + *why + ")";
            }
            lines.add (line);
            for (int frame = 0; frame < stack.functions.size(); ++frame)
                lines.add ("      " + stack.places[frame] + (stack.functions[frame].isNotEmpty() ? " in " + stack.functions[frame] : juce::String()));
        }
        lines.add ("block CPU time / block duration: mean " + juce::String (f.meanBlockShare.load(), 4) + ", longest "
                   + juce::String (f.worstBlockShare.load(), 3) + "; blocks longer than their duration: "
                   + juce::String (f.lateBlocks.load()) + " (" + juce::String (f.lateBlocksAfterWarmUp.load())
                   + " after the warm-up); longest period of all instances "
                   + juce::String (f.worstPeriodShare.load(), 3) + ", periods missed " + juce::String (f.overruns.load()));

        // A sanitizer keeps freed memory in quarantine and shadows what is used: memory and time are
        // judged only in a plain build.
        if (closedBeforeOpening.size() < 2)
            failures.add ("too short to judge memory after the warm-up");
        else if (growth > allowedGrowthMegabytes && ! sanitized)
            failures.add ("resident memory grew by " + mb (growth) + " after the warm-up");
        if (f.nonFiniteSamples.load() > 0)
            failures.add ("non-finite samples");
        // The framework's VST3 layers (host and plug-in side) grow their event lists to the largest
        // block they have seen, and lock them and the plug-in's callback lock in every block; the
        // processor itself allocates and locks nothing (PlaybackTest). Locks are listed with their
        // callers; allocations fail the soak once the warm-up is over. Waits fail it when they happen
        // in the plug-in; a wait in this program's own code (the framework's hosting, on a lock its
        // message thread also takes) belongs to the test host, and one in a framework function named
        // in the suppressions file is the framework's, and so is counted but not held against us.
        if (f.allocationsAfterWarmUp.load() > 0)
            failures.add ("allocations on the audio thread after the warm-up");
        if (f.waits.load() > f.waitsInHostCode.load() + suppressedWaits)
            failures.add ("waits in the plug-in on the audio thread");
        if (f.lateBlocks.load() > 0 && ! sanitized)
            failures.add ("blocks that took longer than their duration");

        lines.add (failures.isEmpty() ? "PASS" : "FAIL: " + failures.joinIntoString ("; "));
        const auto summary = lines.joinIntoString ("\n") + "\n";
        std::cout << summary;

        if (options.report != juce::File())
        {
            options.report.createDirectory();
            memory.writeCsv (options.report.getChildFile ("memory.csv"));
            options.report.getChildFile ("summary.txt").replaceWithText (summary);
            const auto picture = memory.plot (warmUp, "Wexla soak: " + juce::String (options.instances)
                                                          + " instances, " + juce::String (options.seconds / 60.0, 1) + " min");
            juce::FileOutputStream stream (options.report.getChildFile ("memory.png"));
            stream.setPosition (0);
            stream.truncate();
            juce::PNGImageFormat().writeImageToStream (picture, stream);
        }

        return failures.isEmpty() ? 0 : 1;
    }

    const Options options;
    juce::Random random;
    std::vector<LoadedPlugin> plugins;
    EditorSession editor;
    MemoryCurve memory;
    int editorCycles = 0;
    int stateSwaps = 0;
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        juce::StringArray args;
        for (int i = 1; i < argc; ++i)
            args.add (argv[i]);

        WindowGrab::installQuietErrorHandler();
        if (! WindowGrab::displayIsAvailable())
            throw std::runtime_error ("no X display for the editor (run under xvfb-run -a)");

        Soak soak (parse (args));
        return soak.run();
    }
    catch (const std::exception& e)
    {
        std::cerr << "wexla_soak: " << e.what() << "\n";
        return 2;
    }
}
