// The bench's scenes and figures: the MIDI a scene plays, and the statistics of block times.
#include <gtest/gtest.h>

#include <tuple>

#include "BenchScene.h"
#include "BenchStatistics.h"

namespace
{
using TimedBytes = std::vector<std::tuple<juce::int64, std::vector<juce::uint8>>>;

// The scene's first numSamples samples, read in blocks of blockSize, as (sample, bytes) pairs.
TimedBytes playScene (BenchScene scene, juce::int64 numSamples, int blockSize)
{
    TimedBytes events;
    juce::MidiBuffer midi;
    for (juce::int64 start = 0; start < numSamples; start += blockSize)
    {
        midi.clear();
        const auto length = (int) std::min<juce::int64> (blockSize, numSamples - start);
        BenchScenes::addEvents (scene, start, length, midi);
        for (const auto event : midi)
        {
            EXPECT_GE (event.samplePosition, 0);
            EXPECT_LT (event.samplePosition, length);
            events.emplace_back (start + event.samplePosition, std::vector<juce::uint8> (event.data, event.data + event.numBytes));
        }
    }
    return events;
}

constexpr juce::int64 timeline = 8192;

class SceneInBlocks : public testing::TestWithParam<std::tuple<BenchScene, int>>
{
};

// Whatever the block size, a scene plays the same events at the same samples.
TEST_P (SceneInBlocks, PlaysTheSameEventsAsInOneBlock)
{
    const auto [scene, blockSize] = GetParam();
    EXPECT_EQ (playScene (scene, timeline, blockSize), playScene (scene, timeline, (int) timeline));
}

INSTANTIATE_TEST_SUITE_P (Cases, SceneInBlocks,
                          testing::Combine (testing::ValuesIn (BenchScenes::allScenes),
                                            testing::Values (1, 7, 32, 1000, 2048)));

TEST (BenchScenes, IdleIsSilenceAndScrapeHoldsANoteWhileTheWheelSwingsEvery2048Samples)
{
    EXPECT_TRUE (playScene (BenchScene::idle, timeline, 512).empty());

    const TimedBytes scrape { { 0, { 0xB0, 1, 1 } },
                              { 0, { 0x90, 60, 100 } },
                              { 2048, { 0xB0, 1, 127 } },
                              { 4096, { 0xB0, 1, 1 } },
                              { 6144, { 0xB0, 1, 127 } } };
    EXPECT_EQ (playScene (BenchScene::scrape, timeline, (int) timeline), scrape);
}

TEST (BenchScenes, FullAddsAShortNoteEvery64Samples)
{
    int noteOns = 0, noteOffs = 0;
    for (const auto& [sample, bytes] : playScene (BenchScene::full, timeline, 100))
    {
        if (bytes[0] == 0x90 && bytes[1] == 64)
        {
            EXPECT_EQ (sample % 64, 0);
            ++noteOns;
        }
        else if (bytes[0] == 0x80)
        {
            EXPECT_EQ (bytes[1], 64);
            EXPECT_EQ (sample % 64, 16);
            ++noteOffs;
        }
    }

    EXPECT_EQ (noteOns, timeline / 64);
    EXPECT_EQ (noteOffs, timeline / 64);
    EXPECT_EQ (BenchScenes::fromName ("full"), BenchScene::full);
    EXPECT_EQ (BenchScenes::fromName ("loud"), std::nullopt);
}

// The drum scenes: 120 BPM sixteenths on channel 10 at 48 kHz (6000 samples apart), each note a
// thirty-second long; the hits strike four drums at once, the guiro part plays 74 on the beat and 73 on
// its "+" and "a".
TEST (BenchScenes, HitsAndTheGuiroPartPlaySixteenthsAt120Bpm)
{
    const auto twoBeats = playScene (BenchScene::hits, 48000, 512);
    ASSERT_EQ (twoBeats.size(), 8u * 4u * 2u);
    for (const auto& [sample, bytes] : twoBeats)
    {
        EXPECT_EQ (bytes[0] & 0x0F, 9) << "channel 10";
        EXPECT_EQ (sample % 3000, 0);
        EXPECT_EQ ((sample % 6000 == 0), (bytes[0] & 0xF0) == 0x90);
    }

    std::vector<std::pair<juce::int64, int>> noteOns;
    for (const auto& [sample, bytes] : playScene (BenchScene::guiro, 24000, 100))
        if ((bytes[0] & 0xF0) == 0x90)
            noteOns.emplace_back (sample, bytes[1]);
    EXPECT_EQ (noteOns, (std::vector<std::pair<juce::int64, int>> { { 0, 74 }, { 12000, 73 }, { 18000, 73 } }));

    // At 96 kHz the same part, twice as many samples apart.
    juce::MidiBuffer midi;
    BenchScenes::addEvents (BenchScene::guiro, 20000, 8000, midi, 96000.0);
    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_EQ ((*midi.begin()).samplePosition, 4000);
}

TEST (BenchStatistics, PercentileIsTheNearestRank)
{
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i)
        hundred.push_back (i);

    EXPECT_EQ (BenchStatistics::percentile (hundred, 0.99), 99.0);
    EXPECT_EQ (BenchStatistics::percentile (hundred, 1.0), 100.0);
    EXPECT_EQ (BenchStatistics::percentile (hundred, 0.0), 1.0);
    EXPECT_EQ (BenchStatistics::percentile ({ 5.0, 1.0, 3.0 }, 0.99), 5.0);
    EXPECT_EQ (BenchStatistics::percentile ({}, 0.99), 0.0);
}

// 48 samples at 48 kHz last 1000 µs; blocks of 10 and 30 µs are 1 % and 3 % of that.
TEST (BenchStatistics, SummarisesBlockTimesAgainstTheBlocksDuration)
{
    BenchRun run;
    run.sampleRate = 48000.0;
    run.blockSize = 48;
    run.microseconds.assign (99, 10.0);
    run.microseconds.push_back (30.0);
    run.playMicroseconds = { run.microseconds };
    run.playPreempted = { std::vector<bool> (100, false) };
    run.threadCpuSeconds = 0.002;
    run.processCpuSeconds = 0.003; // 1 ms on other threads over 0.1 s of audio

    const auto summary = BenchStatistics::summarise (run);
    EXPECT_EQ (summary.blocks, 100);
    EXPECT_DOUBLE_EQ (summary.blockMicroseconds, 1000.0);
    EXPECT_DOUBLE_EQ (summary.meanMicroseconds, 10.2);
    EXPECT_DOUBLE_EQ (summary.percentile99Microseconds, 10.0);
    EXPECT_DOUBLE_EQ (summary.longestMicroseconds, 30.0);
    EXPECT_DOUBLE_EQ (summary.percentOfBlock (summary.longestMicroseconds), 3.0);
    EXPECT_NEAR (summary.realTime, 1000.0 / 10.2, 1.0e-9);
    EXPECT_NEAR (summary.otherThreadsShare, 0.01, 1.0e-12);
}
} // namespace
