/*
 * Turns the words after "bench" into BenchOptions in one pass. Words without "--" are bundles, two
 * flags stand alone, and every other option takes the next word as its value, range-checked as it
 * is read. Block sizes and scenes collect into local lists that replace the defaults only when
 * given, so repeating --block adds to the list instead of resetting it. The plot run is settled
 * last, once scenes and block sizes are final.
 */
#include "BenchCommandLine.h"

#include <algorithm>

#include "CommandLine.h"
#include "HostError.h"

namespace BenchCommandLine
{
namespace
{
// Upper limits for --seconds, --instances and --plays; the lower limits are checked where each
// option is parsed.
constexpr double longestRun = 600.0;
constexpr int mostInstances = 100;
constexpr int mostPlays = 20;

// Splits on commas, trims each item and drops empty ones, so "32, 64," gives 32 and 64. A value
// made only of commas or spaces is a usage error.
juce::StringArray listItems (const juce::String& option, const juce::String& text)
{
    juce::StringArray items;
    items.addTokens (text, ",", "");
    items.trim();
    items.removeEmptyStrings();
    if (items.isEmpty())
        throw UsageError (option + " needs a value");

    return items;
}

BenchScene parseScene (const juce::String& text)
{
    if (const auto scene = BenchScenes::fromName (text))
        return *scene;

    throw UsageError ("unknown scene \"" + text + "\" (scenes: idle, scrape, full, hits, guiro)");
}

// LABEL=BUNDLE names the rows; a plain bundle is named after its file, numbered when repeated.
BenchBundle parseBundle (const juce::String& argument, const std::vector<BenchBundle>& earlier)
{
    // A label is taken only when '=' is not the first character and everything before it is
    // letters, digits, '_', '-' or '.'. Otherwise the whole argument, '=' included, is the file.
    // Without '=', indexOfChar gives -1 and jmax makes the label empty.
    const auto separator = argument.indexOfChar ('=');
    const auto label = argument.substring (0, juce::jmax (0, separator));
    if (separator > 0 && label.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-."))
        return { label, CommandLine::fileArgument (argument.substring (separator + 1)) };

    const auto file = CommandLine::fileArgument (argument);
    auto name = file.getFileNameWithoutExtension();
    // Counts every earlier bundle, labelled or not, whose file has the same name without
    // extension. So a plain x.lv2 given after two others named x becomes "x (3)".
    const auto sameName = std::count_if (earlier.begin(), earlier.end(),
                                         [&file] (const BenchBundle& b) { return b.file.getFileNameWithoutExtension() == file.getFileNameWithoutExtension(); });
    if (sameName > 0)
        name << " (" << (int) sameName + 1 << ")";

    return { name, file };
}

template <typename Item>
bool contains (const std::vector<Item>& items, const Item& item)
{
    return std::find (items.begin(), items.end(), item) != items.end();
}

// Without --plot-run, picks scrape if it was measured (otherwise the first scene) at the smallest
// block size. With --plot-run, SCENE/BLOCK must name a scene and block size that are among those
// measured.
void choosePlotRun (BenchOptions& options, const juce::String& asked)
{
    if (asked.isEmpty())
    {
        // The scrape at the smallest block shows spikes best; otherwise the first run asked for.
        options.plotScene = contains (options.scenes, BenchScene::scrape) ? BenchScene::scrape : options.scenes.front();
        options.plotBlockSize = *std::min_element (options.blockSizes.begin(), options.blockSizes.end());
        return;
    }

    const auto scene = asked.upToFirstOccurrenceOf ("/", false, false);
    const auto block = asked.fromFirstOccurrenceOf ("/", false, false);
    if (! asked.contains ("/"))
        throw UsageError ("--plot-run needs SCENE/BLOCK, for example scrape/32");

    options.plotScene = parseScene (scene);
    options.plotBlockSize = CommandLine::parseBlockSize ("--plot-run", block);
    if (! contains (options.scenes, options.plotScene) || ! contains (options.blockSizes, options.plotBlockSize))
        throw UsageError ("--plot-run " + asked + " is not among the runs measured");
}
} // namespace

BenchOptions parse (const juce::StringArray& arguments)
{
    BenchOptions options;
    std::vector<int> blockSizes;
    std::vector<BenchScene> scenes;
    juce::String plotRun;

    for (int index = 0; index < arguments.size(); ++index)
    {
        const auto& argument = arguments[index];

        if (! argument.startsWith ("--"))
        {
            options.bundles.push_back (parseBundle (argument, options.bundles));
            continue;
        }

        if (argument == "--quiet" || argument == "--instances-only")
        {
            (argument == "--quiet" ? options.quiet : options.instancesOnly) = true;
            continue;
        }

        // Any other word starting with "--" must be in this list. A listed option given as the
        // last word has no value and is refused.
        static const juce::StringArray withValue { "--rate", "--block", "--scene", "--seconds", "--plays", "--instances",
                                                   "--csv", "--plot", "--plot-run" };
        if (! withValue.contains (argument))
            throw UsageError ("unknown option " + argument + " for bench");

        if (index + 1 >= arguments.size())
            throw UsageError (argument + " needs a value");

        // The value is consumed by advancing index, so it is never read as a bundle or an option,
        // even if it starts with "--".
        const auto& value = arguments[++index];

        if (argument == "--rate")
            options.sampleRate = CommandLine::parseRate (value);
        else if (argument == "--block")
            for (const auto& item : listItems (argument, value))
                blockSizes.push_back (CommandLine::parseBlockSize (argument, item));
        else if (argument == "--scene")
            for (const auto& item : listItems (argument, value))
                scenes.push_back (parseScene (item));
        else if (argument == "--seconds")
        {
            options.seconds = CommandLine::parseNumber (argument, value);
            // Zero, negative values and anything over 600 are refused; exactly 600 is allowed.
            if (options.seconds <= 0.0 || options.seconds > longestRun)
                throw UsageError ("--seconds must be above 0 and at most " + juce::String (longestRun));
        }
        else if (argument == "--plays")
        {
            options.plays = CommandLine::parseWholeNumber (argument, value);
            if (options.plays < 1 || options.plays > mostPlays)
                throw UsageError ("--plays must lie between 1 and " + juce::String (mostPlays));
        }
        else if (argument == "--instances")
        {
            options.instances = CommandLine::parseWholeNumber (argument, value);
            if (options.instances < 1 || options.instances > mostInstances)
                throw UsageError ("--instances must lie between 1 and " + juce::String (mostInstances));
        }
        else if (argument == "--csv")
            options.csv = CommandLine::fileArgument (value);
        else if (argument == "--plot")
            options.plot = CommandLine::fileArgument (value);
        else
            plotRun = value;
    }

    if (options.bundles.empty())
        throw UsageError ("bench needs at least one plug-in bundle (.vst3 or .lv2)");

    // A child process measures exactly one bundle, because run uses only bundles.front().
    if (options.instancesOnly && options.bundles.size() != 1)
        throw UsageError ("--instances-only measures one bundle");

    if (! blockSizes.empty())
        options.blockSizes = blockSizes;
    if (! scenes.empty())
        options.scenes = scenes;

    // Called after the defaults are replaced, so the plot run is checked against the lists that
    // will actually be measured.
    choosePlotRun (options, plotRun);
    return options;
}
} // namespace BenchCommandLine
