// `wexla-host bench` on the built Wexla, measured as two bundles (as a comparison of two builds would
// be): short runs, checked for a complete and self-consistent report, never for how fast anything is.
#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

#include "Bench.h"
#include "BenchRun.h"
#include "HostTestSupport.h"

namespace
{
// The length in seconds of every measured run, used both by the fixture and by the CSV test to
// work out how many blocks each run must have.
constexpr double seconds = 0.25;

// The rows of the printed tables that start with the given cell; cells are split at two spaces.
std::vector<juce::StringArray> rowsStartingWith (const juce::String& report, const juce::String& first)
{
    std::vector<juce::StringArray> rows;
    for (const auto& line : juce::StringArray::fromLines (report))
    {
        juce::StringArray cells;
        // Double spaces become tabs before splitting, so a cell that holds single spaces stays
        // whole; longer runs of spaces leave empty or space-led tokens, which the trim and
        // removeEmptyStrings below clear.
        cells.addTokens (line.replace ("  ", "\t"), "\t", "");
        cells.trim();
        cells.removeEmptyStrings();
        // A row needs a second cell, so a heading that is only the word `first` is not taken for a
        // row.
        if (cells.size() > 1 && cells[0] == first)
            rows.push_back (cells);
    }
    return rows;
}

// One benchmark serves every test of the suite: SetUpTestSuite runs it once and keeps its exit
// status, its printed report and its CSV and plot in a temporary folder, which TearDownTestSuite
// deletes.
class BenchReportFixture : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test processes that run at the same time out of one another's
        // folders.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("wexla-bench-test-" + juce::String (getpid()), "");
        folder.createDirectory();

        BenchOptions options;
        // Both labels point at the same built bundle, so the report's two-bundle layout is
        // exercised without a second build.
        options.bundles = { { "before", juce::File (WEXLA_VST3_BUNDLE) }, { "after", juce::File (WEXLA_VST3_BUNDLE) } };
        options.blockSizes = { 64, 256 };
        options.scenes = { BenchScene::idle, BenchScene::scrape };
        options.seconds = seconds;
        options.instances = 2;
        // Two plays per run give the CSV its play_1 and play_2 columns.
        options.plays = 2;
        options.csv = folder.getChildFile ("blocks.csv");
        options.plot = folder.getChildFile ("blocks.png");
        // The plotted run (scrape at 64) is one of the runs measured above.
        options.plotScene = BenchScene::scrape;
        options.plotBlockSize = 64;
        options.quiet = true;

        std::ostringstream out, err;
        // Only standard output is kept; every test checks the status before it reads the report.
        status = Bench::run (options, juce::File (WEXLA_HOST_TOOL), out, err);
        report = juce::String::fromUTF8 (out.str().c_str());
    }

    static void TearDownTestSuite() { folder.deleteRecursively(); }

    static inline juce::File folder;
    static inline int status = -1;
    static inline juce::String report;
};

TEST_F (BenchReportFixture, GivesEveryBundleAnInstanceRowWithTimeAndMemory)
{
    ASSERT_EQ (status, 0);
    for (const auto* label : { "before", "after" })
    {
        // The bundle's line in the list of bundles, then its instance row.
        const auto rows = rowsStartingWith (report, label);
        ASSERT_EQ (rows.size(), 2u) << report;
        const auto& instance = rows.back();
        // The label, then five cells that must each hold only digits, a point or a minus sign.
        ASSERT_EQ (instance.size(), 6) << instance.joinIntoString ("|");
        for (int column = 1; column < 6; ++column)
            EXPECT_TRUE (instance[column].containsOnly ("0123456789.-")) << instance[column];
        EXPECT_GT (instance[3].getDoubleValue(), 0.0) << "no creation time";
    }
}

// Every scene at every block size for every bundle, in that order, with figures that agree.
TEST_F (BenchReportFixture, GivesARowPerSceneBlockSizeAndBundleWithConsistentFigures)
{
    ASSERT_EQ (status, 0);
    // Keys of the form "scene blocksize bundle", gathered in report order and compared as a whole
    // at the end.
    std::vector<juce::String> order;
    for (const auto* scene : { "idle", "scrape" })
        for (const auto& row : rowsStartingWith (report, scene))
        {
            order.push_back (row[0] + " " + row[1] + " " + row[2]);

            const auto realTime = row[3].getDoubleValue();
            // These cells may carry text after a space; only the number before it is read.
            const auto mean = row[5].upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
            const auto percentile = row[7].upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
            const auto longest = row[9].upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
            EXPECT_GT (realTime, 0.0) << row.joinIntoString ("|");
            EXPECT_GT (mean, 0.0);
            EXPECT_LE (mean, longest);
            EXPECT_LE (percentile, longest);

            // The peak is the row's last cell, however many cells the row has.
            const auto peak = row[row.size() - 1];
            if (row[0] == "idle")
                EXPECT_TRUE (peak == "silent" || peak.getDoubleValue() < -120.0) << row.joinIntoString ("|");
            else
                EXPECT_GT (peak.getDoubleValue(), -40.0) << "the scrape scene should sound";
        }

    // The outer loop gathers one scene at a time, so this order checks that within each scene the
    // block sizes ascend and "before" precedes "after".
    EXPECT_EQ (order, (std::vector<juce::String> { "idle 64 before", "idle 64 after", "idle 256 before", "idle 256 after",
                                                   "scrape 64 before", "scrape 64 after", "scrape 256 before", "scrape 256 after" }))
        << report;
}

// Every block of every run, with its time in each play and the shortest of them as the block's.
TEST_F (BenchReportFixture, WritesEveryBlockTimeToTheCsvAndDrawsThePlottedRun)
{
    ASSERT_EQ (status, 0);
    // trimEnd drops the trailing newline so it does not count as an empty last line.
    const auto lines = juce::StringArray::fromLines (folder.getChildFile ("blocks.csv").loadFileAsString().trimEnd());
    ASSERT_GT (lines.size(), 1);
    EXPECT_EQ (lines[0], "bundle,scene,block_size,block,start_seconds,microseconds,percent_of_block,preempted_plays,"
                         "play_1_microseconds,play_2_microseconds");

    const auto blocksPerRun = [] (int blockSize) { return BenchRunner::blocksFor (seconds, 48000.0, blockSize); };
    // Two bundles times two scenes, each with one run per block size, at a 48 kHz rate.
    EXPECT_EQ (lines.size() - 1, 2 * 2 * (blocksPerRun (64) + blocksPerRun (256)));
    // The last line is the last block, numbered from 0, of the last run.
    EXPECT_TRUE (lines[lines.size() - 1].startsWith ("after,scrape,256," + juce::String (blocksPerRun (256) - 1) + ","));

    for (int index = 1; index < lines.size(); ++index)
    {
        const auto cells = juce::StringArray::fromTokens (lines[index], ",", "");
        ASSERT_EQ (cells.size(), 10) << lines[index];
        const auto time = cells[5].getDoubleValue();
        EXPECT_GT (time, 0.0) << lines[index];
        EXPECT_DOUBLE_EQ (time, std::min (cells[8].getDoubleValue(), cells[9].getDoubleValue())) << lines[index];
        // A block of blockSize samples at 48 kHz lasts blockSize / 48000 × 1e6 µs, so the
        // percentage is time / (1e4 × blockSize / 48000): 64 samples last 1333.3 µs, so 13.33 µs
        // is 1 %.
        EXPECT_NEAR (cells[6].getDoubleValue(), time / (1.0e4 * cells[2].getIntValue() / 48000.0), 1.0e-3) << lines[index];
    }

    const auto picture = juce::ImageFileFormat::loadFrom (folder.getChildFile ("blocks.png"));
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getWidth(), 1200);
    EXPECT_GT (picture.getHeight(), 2 * 170) << "one lane for each bundle";
}

TEST (BenchTool, RunsFromTheCommandLine)
{
    // A file of its own, so this test does not depend on the fixture's folder.
    const auto csv = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("wexla-bench-tool", ".csv");
    const auto run = HostTestSupport::runTool ({ "bench", WEXLA_VST3_BUNDLE, "--scene", "full", "--block", "128",
                                                 "--seconds", "0.1", "--plays", "1", "--instances", "1", "--csv", csv.getFullPathName() });
    EXPECT_EQ (run.exitCode, 0) << run.standardError;
    // One header line plus one line per block of the single run.
    EXPECT_EQ (juce::StringArray::fromLines (csv.loadFileAsString().trimEnd()).size(), 1 + BenchRunner::blocksFor (0.1, 48000.0, 128));
    csv.deleteFile();
}

TEST (BenchTool, StopsAtABundleThatIsNotThereBeforeMeasuringAnything)
{
    // The second bundle is missing: the tool must exit with 1 and name that path.
    const auto run = HostTestSupport::runTool ({ "bench", WEXLA_VST3_BUNDLE, "after=/no/such/Wexla.vst3" });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_EQ (run.standardError.trim(), "wexla-host: no such bundle: /no/such/Wexla.vst3");
}
} // namespace
