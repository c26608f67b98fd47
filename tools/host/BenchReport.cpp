/*
 * Turns the bench's results into text: three aligned tables written to a stream, and a CSV file
 * with one line per timed block. print writes a title line, then the bundle list, the instance
 * costs and the audio-thread figures in that order, and flushes the stream. Each section fills a
 * TextTable with cells that small helpers format. The run figures come from
 * BenchStatistics::summarise, and ProcessCounters decides which counters show as n/a and which
 * notes come before the run table. writeCsv builds the whole file in memory and writes it in one
 * call.
 */
#include "BenchReport.h"

#include <ostream>

#include "BenchStatistics.h"
#include "HostError.h"
#include "ProcessCounters.h"

namespace BenchReport
{
namespace
{
// Rows of cells printed in columns: text columns to the left, numbers to the right.
class TextTable
{
public:
    void addRow (const juce::StringArray& cells) { rows.push_back (cells); }

    // Works in two passes: the first finds each column's widest cell across all rows, and the
    // second pads every cell to that width and joins the cells with two spaces.
    void print (std::ostream& out) const
    {
        std::vector<int> widths;
        for (const auto& row : rows)
            for (int column = 0; column < row.size(); ++column)
            {
                // Rows may differ in length: the width list grows to the longest row seen, and
                // each new column starts at 0.
                widths.resize (juce::jmax (widths.size(), (size_t) column + 1), 0);
                widths[(size_t) column] = juce::jmax (widths[(size_t) column], row[column].length());
            }

        // A column of figures, header included, lines up on the right.
        const auto& sample = rows.back();
        for (const auto& row : rows)
        {
            juce::String line;
            for (int column = 0; column < row.size(); ++column)
            {
                const auto& cell = row[column];
                const auto padding = juce::String::repeatedString (" ", widths[(size_t) column] - cell.length());
                // The side to pad is taken from the last row's cell in that column, not from the
                // cell itself. So in the run table, if the last run's peak is "silent", the whole
                // peak column is left-aligned, its "-6.0 dB" cells included.
                line << (column > 0 ? "  " : "") << (isNumber (sample[column]) ? padding + cell : cell + padding);
            }
            out << line.trimEnd() << "\n";
        }
    }

private:
    // A cell counts as a figure when it begins with a digit or a minus sign: "-6.0 dB" and "12.3
    // %" do, "silent" and "n/a" do not, and an empty cell never does.
    static bool isNumber (const juce::String& cell)
    {
        return cell.isNotEmpty() && (juce::CharacterFunctions::isDigit (cell[0]) || cell[0] == '-');
    }

    std::vector<juce::StringArray> rows;
};

juce::String fixed (double value, int decimals)
{
    // The framework reads 0 decimals as "as many as it takes".
    return decimals > 0 ? juce::String (value, decimals) : juce::String (juce::roundToInt (value));
}

// The framework reads plain literals as ASCII.
juce::String text (const char* utf8)
{
    return juce::String::fromUTF8 (utf8);
}

// Enough significant digits for figures from 0.01 to thousands.
juce::String figure (double value)
{
    // The decimals shrink as the value grows: 0.5 gives "0.50", 12.34 gives "12.3" and 1234.4
    // gives "1234". Anything below 10, negatives included, keeps two decimals.
    return fixed (value, value >= 100.0 ? 0 : value >= 10.0 ? 1 : 2);
}

// Gives a time both as a share of the block's audio duration and in microseconds. For example, 800
// µs in a 256-sample block at 48000 Hz, which lasts 5333 µs, gives "15.0 %  800 µs".
juce::String blockTime (const BlockSummary& summary, double microseconds)
{
    return figure (summary.percentOfBlock (microseconds)) + " %  " + figure (microseconds) + text (" µs");
}

// Shows the peak gain in decibels with one decimal, so a peak of 0.5 gives "-6.0 dB". A peak that
// is not above 0 prints "silent" instead of a figure.
juce::String decibels (float peak)
{
    return peak > 0.0f ? fixed (juce::Decibels::gainToDecibels (peak, -300.0f), 1) + " dB" : juce::String ("silent");
}

// Prints one row per bundle and no header row: the label indented by two spaces, then the
// plug-in's name, version and format, then the bundle's full path.
void printBundles (std::ostream& out, const std::vector<BenchedBundle>& bundles)
{
    TextTable table;
    for (const auto& b : bundles)
        table.addRow ({ "  " + b.bundle.label, b.description.name + " " + b.description.version + " (" + b.description.pluginFormatName + ")",
                        b.bundle.file.getFullPathName() });
    table.print (out);
}

void printInstances (std::ostream& out, const BenchOptions& options, const std::vector<BenchedBundle>& bundles)
{
    out << "\nAn instance: create + prepare at " << options.sampleRate << " Hz, " << BenchInstances::blockSize
        << "-sample blocks: wall-clock time and resident memory growth of\nthe first instance, then of "
        << options.instances << " more: the median wall-clock time, the mean CPU time of the process, the mean memory growth\n";

    TextTable table;
    table.addRow ({ "bundle", "first ms", "first MiB", "more: ms", "CPU ms", "MiB each" });
    for (const auto& b : bundles)
        table.addRow ({ b.bundle.label, figure (b.instances.firstMilliseconds), figure (b.instances.firstMebibytes),
                        figure (b.instances.medianMilliseconds), figure (b.instances.meanCpuMilliseconds), figure (b.instances.mebibytesEach) });
    table.print (out);
}

void printRuns (std::ostream& out, const BenchOptions& options, const std::vector<BenchRun>& runs)
{
    out << "\nThe audio thread: " << options.plays << (options.plays == 1 ? " play" : " plays") << " of every run, each "
        << options.seconds << " s of audio after " << BenchRunner::warmUpSeconds << " s of warm-up into a fresh\n"
           "instance, processBlock on this thread. A block's time in a play is its wall-clock time (steady clock),\n"
           "or its thread CPU time if the scheduler switched the thread out during it (\"preempted\": the share of\n"
           "such block plays); the figures take each block's shortest play. \"waited\": block plays in which the\n"
           "plug-in gave up the processor itself; \"faults\": page faults within the blocks; \"other threads\": CPU\n"
           "time of the process's other threads meanwhile, as a share of one core.\n";
    if (! ProcessCounters::countsThreadSwitches())
        out << "This system counts no switches of a thread: \"preempted\" and \"waited\" are not known (n/a), and\n"
               "each block's time is its wall-clock time.\n";
    if (! ProcessCounters::countsFaultsOfThreadAlone())
        out << "\"faults\" are the page faults of the whole process during the blocks.\n";

    TextTable table;
    table.addRow ({ "scene", "block", "bundle", text ("× real time"), "mean block", "99th percentile", "longest block",
                    "other threads", "preempted", "waited", "faults", "peak" });

    // Read once for the whole table; when it is false, the preempted and waited columns print
    // "n/a" instead of counts that were never taken.
    const auto switchesCounted = ProcessCounters::countsThreadSwitches();
    for (const auto& run : runs)
    {
        const auto summary = BenchStatistics::summarise (run);
        // Counts each block once per play, with a floor of 1 so that an empty run shows 0 %
        // instead of dividing by zero. For example, 2 preempted block plays out of 500 blocks
        // played twice give "0.20 %".
        const auto blockPlays = juce::jmax (1, run.blocks() * run.plays());
        table.addRow ({ BenchScenes::name (run.scene), juce::String (run.blockSize), run.label, figure (summary.realTime),
                        blockTime (summary, summary.meanMicroseconds), blockTime (summary, summary.percentile99Microseconds),
                        blockTime (summary, summary.longestMicroseconds), figure (100.0 * summary.otherThreadsShare) + " %",
                        switchesCounted ? figure (100.0 * run.preemptedBlocks() / blockPlays) + " %" : juce::String ("n/a"),
                        switchesCounted ? juce::String (run.waitedBlocks) : juce::String ("n/a"),
                        juce::String (run.pageFaults), decibels (run.peak) });
    }
    table.print (out);
}
} // namespace

void print (std::ostream& out, const BenchOptions& options, const std::vector<BenchedBundle>& bundles,
            const std::vector<BenchRun>& runs)
{
    out << "wexla-host bench at " << options.sampleRate << " Hz\n";
    printBundles (out, bundles);
    printInstances (out, options, bundles);
    printRuns (out, options, runs);
    out << std::flush;
}

// The header has one play_N_microseconds column for each play of the run with the most plays. Each
// row holds the block's shortest time, its share of the block's duration, how many plays were
// preempted in it and every play's own time, so a run with fewer plays writes fewer columns.
void writeCsv (const juce::File& file, const std::vector<BenchRun>& runs)
{
    auto plays = 0;
    for (const auto& run : runs)
        plays = juce::jmax (plays, run.plays());

    juce::MemoryOutputStream csv;
    csv << "bundle,scene,block_size,block,start_seconds,microseconds,percent_of_block,preempted_plays";
    for (int play = 1; play <= plays; ++play)
        csv << ",play_" << play << "_microseconds";
    csv << "\n";

    for (const auto& run : runs)
    {
        // The audio duration of one block, against which percent_of_block is taken: 5333.333 µs
        // for 256 samples at 48000 Hz.
        const auto blockMicroseconds = 1.0e6 * run.blockSize / run.sampleRate;
        for (size_t block = 0; block < run.microseconds.size(); ++block)
        {
            // Counts the plays in which this block was switched out, reading the same block index
            // in each play's flags.
            auto preempted = 0;
            for (const auto& play : run.playPreempted)
                preempted += play[block] ? 1 : 0;

            // Commas in the label become spaces so that it stays a single CSV field. start_seconds
            // is the block's position on the timeline: block 10 of 256 samples at 48000 Hz starts
            // at 0.053333.
            csv << run.label.replace (",", " ") << "," << BenchScenes::name (run.scene) << "," << run.blockSize << "," << (int) block << ","
                << juce::String ((double) block * run.blockSize / run.sampleRate, 6) << "," << juce::String (run.microseconds[block], 3) << ","
                << juce::String (100.0 * run.microseconds[block] / blockMicroseconds, 3) << "," << preempted;
            for (const auto& play : run.playMicroseconds)
                csv << "," << juce::String (play[block], 3);
            csv << "\n";
        }
    }

    // The file is written in one call after every row is built; a false result from
    // replaceWithData becomes a HostError naming the file.
    if (! file.replaceWithData (csv.getData(), csv.getDataSize()))
        throw HostError ("cannot write CSV file " + file.getFullPathName());
}
} // namespace BenchReport
