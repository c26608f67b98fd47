/*
 * Tests that the bench command line fills a bench command, reusing the same parser as the other
 * host commands through parseBench. Each test builds the words after the command name and reads
 * back the parsed lists, defaults and plot choice. The parameterised rejects then check that each
 * bad argument list throws a UsageError whose message names the cause.
 */
#include <gtest/gtest.h>

#include "CommandLine.h"
#include "HostError.h"

namespace
{
// Puts "bench" in front of the given words, so that callers list only what follows the command
// name.
HostCommand parseBench (std::vector<const char*> list)
{
    juce::StringArray arguments { "bench" };
    for (const auto* word : list)
        arguments.add (word);
    return CommandLine::parse (arguments);
}

// A bundle given as "label=path" keeps that label, and the others are labelled by the file name
// without its extension; a repeated label gets " (2)". Block sizes come from comma lists and
// repeated options, kept in the order given: 64,256 then 1024.
TEST (BenchCommandLine, ReadsLabelsListsAndRepeatsAndChoosesThePlottedRun)
{
    const auto command = parseBench ({ "floor=f/Floor.vst3", "b/Wexla.vst3", "a/Wexla.vst3", "--block", "64,256", "--block", "1024",
                                       "--scene", "full", "--scene", "idle", "--rate", "96000", "--seconds", "3", "--plays", "5", "--instances", "4",
                                       "--csv", "t.csv", "--plot", "t.png", "--quiet" });
    ASSERT_EQ (command.kind, HostCommand::Kind::bench);
    const auto& bench = command.bench;

    ASSERT_EQ (bench.bundles.size(), 3u);
    EXPECT_EQ (bench.bundles[0].label, "floor");
    EXPECT_EQ (bench.bundles[0].file.getFileName(), "Floor.vst3");
    EXPECT_EQ (bench.bundles[1].label, "Wexla");
    EXPECT_EQ (bench.bundles[2].label, "Wexla (2)");
    EXPECT_EQ (bench.blockSizes, (std::vector<int> { 64, 256, 1024 }));
    EXPECT_EQ (bench.scenes, (std::vector<BenchScene> { BenchScene::full, BenchScene::idle }));
    EXPECT_EQ (bench.sampleRate, 96000.0);
    EXPECT_EQ (bench.seconds, 3.0);
    EXPECT_EQ (bench.plays, 5);
    EXPECT_EQ (bench.instances, 4);
    EXPECT_EQ (bench.csv.getFileName(), "t.csv");
    EXPECT_EQ (bench.plot.getFileName(), "t.png");
    EXPECT_TRUE (bench.quiet);

    // No scrape measured: the plot shows the first scene at the smallest block.
    EXPECT_EQ (bench.plotScene, BenchScene::full);
    EXPECT_EQ (bench.plotBlockSize, 64);
}

// When scrape is among the scenes it is the plotted scene by default, at the smallest block size.
// The second parse shows that --plot-run "SCENE/BLOCK" overrides both.
TEST (BenchCommandLine, MeasuresEverySceneAtFourBlockSizesAt48kHzByDefault)
{
    const auto bench = parseBench ({ "W.vst3" }).bench;
    EXPECT_EQ (bench.blockSizes, (std::vector<int> { 32, 64, 256, 1024 }));
    EXPECT_EQ (bench.scenes, (std::vector<BenchScene> { BenchScene::idle, BenchScene::scrape, BenchScene::full }));
    EXPECT_EQ (bench.sampleRate, 48000.0);
    EXPECT_EQ (bench.plays, 3);
    EXPECT_EQ (bench.plotScene, BenchScene::scrape);
    EXPECT_EQ (bench.plotBlockSize, 32);

    const auto chosen = parseBench ({ "W.vst3", "--plot", "p.png", "--plot-run", "idle/256" }).bench;
    EXPECT_EQ (chosen.plotScene, BenchScene::idle);
    EXPECT_EQ (chosen.plotBlockSize, 256);
}

// An argument list that must be refused, and a phrase the error message has to contain.
struct BadBench
{
    std::vector<const char*> arguments;
    const char* complaint;
};

class BenchCommandLineRejects : public testing::TestWithParam<BadBench>
{
};

// Only a UsageError passes: an accepted list fails with "accepted", and an exception of any other
// type escapes to the test framework as a failure.
TEST_P (BenchCommandLineRejects, WithAMessageThatSaysWhy)
{
    try
    {
        parseBench (GetParam().arguments);
        FAIL() << "accepted";
    }
    catch (const UsageError& error)
    {
        EXPECT_TRUE (juce::String (error.what()).contains (GetParam().complaint)) << error.what();
    }
}

// Empty items are dropped, so "--scene ," counts as no value. A plot run must match a measured
// scene and block: scrape/32 fails when only 64 is measured.
INSTANTIATE_TEST_SUITE_P (
    Cases, BenchCommandLineRejects,
    testing::Values (BadBench { {}, "at least one plug-in bundle" },
                     BadBench { { "--block", "64" }, "at least one plug-in bundle" },
                     BadBench { { "W.vst3", "--scene", "loud" }, "unknown scene \"loud\"" },
                     BadBench { { "W.vst3", "--scene", "," }, "--scene needs a value" },
                     BadBench { { "W.vst3", "--block", "64,0" }, "--block must lie" },
                     BadBench { { "W.vst3", "--block" }, "--block needs a value" },
                     BadBench { { "W.vst3", "--rate", "1000" }, "--rate must lie" },
                     BadBench { { "W.vst3", "--seconds", "0" }, "--seconds must be" },
                     BadBench { { "W.vst3", "--instances", "0" }, "--instances must lie" },
                     BadBench { { "W.vst3", "--plays", "21" }, "--plays must lie" },
                     BadBench { { "W.vst3", "X.vst3", "--instances-only" }, "measures one bundle" },
                     BadBench { { "W.vst3", "--plot-run", "scrape" }, "SCENE/BLOCK" },
                     BadBench { { "W.vst3", "--block", "64", "--plot-run", "scrape/32" }, "not among the runs" },
                     BadBench { { "W.vst3", "--out", "x" }, "unknown option --out for bench" }));
} // namespace
