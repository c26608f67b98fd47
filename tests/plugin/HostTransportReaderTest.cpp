#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugin/HostTransportReader.h"

using namespace wexla;

namespace
{
struct FixedPlayHead : juce::AudioPlayHead
{
    PositionInfo info;
    juce::Optional<PositionInfo> getPosition() const override { return info; }
};

struct PositionCase
{
    const char* what;
    bool playing;
    juce::Optional<double> ppq;
    juce::Optional<double> seconds;
    juce::Optional<int64_t> bars;
    bool expectPosition;
    double expectedPpq;
};

// A host that gives a rolling song's time and bar but no position in quarter notes still puts the keys
// on the song's grid, as long as the time at the song's tempo falls in the bar the host counts.
TEST (HostTransportReader, TakesThePositionOrWorksItOutFromTheTimeInTheHostsBar)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const PositionCase cases[] = {
        { "the host's position", true, 5.5, 3.0, 1, true, 5.5 },
        { "3 s at 100 BPM: beat 2 of bar 1", true, {}, 3.0, 1, true, 5.0 },
        { "on a bar line, counted as either bar", true, {}, 2.4, 0, true, 4.0 },
        { "a bar the time does not fall in (the tempo changed)", true, {}, 3.0, 3, false, 0.0 },
        { "no bar count", true, {}, 3.0, {}, false, 0.0 },
        { "a stopped song", false, {}, 3.0, 1, false, 0.0 },
        { "a time that is no number", true, {}, nan, 1, false, 0.0 },
        { "a time before the song", true, {}, -1.0, -1, false, 0.0 },
    };

    for (const auto& c : cases)
    {
        FixedPlayHead head;
        head.info.setIsPlaying (c.playing);
        head.info.setBpm (100.0);
        head.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        head.info.setPpqPosition (c.ppq);
        head.info.setTimeInSeconds (c.seconds);
        head.info.setBarCount (c.bars);

        const auto transport = readHostTransport (&head);
        EXPECT_EQ (transport.hasPosition, c.expectPosition) << c.what;
        if (c.expectPosition)
            EXPECT_NEAR (transport.ppqPosition, c.expectedPpq, 1.0e-9) << c.what;
    }
}
} // namespace
