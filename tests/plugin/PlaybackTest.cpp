// The processor as a host plays it: whatever channels the host hands, and whole blocks that neither
// allocate, lock nor wait. What the instrument plays is tested on the instrument (tests/engine).
#include "ProcessorFixture.h"

#include <cmath>
#include <limits>
#include <vector>

#include "support/AllocationCounter.h"

using namespace wexla;

namespace
{
using PlaybackTest = ProcessorFixture;

// A host may hand fewer channels than announced, or more: what the instrument does not fill stays
// silent, and what it does is finite.
TEST_F (PlaybackTest, PlaysIntoWhateverChannelsTheHostHands)
{
    prepare();
    for (const int numChannels : { 0, 1, 2, 3 })
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
        juce::AudioBuffer<float> buffer (numChannels, 256);
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), std::numeric_limits<float>::quiet_NaN(), 256);

        processor->processBlock (buffer, midi);
        midi.clear();

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (c < 2 ? std::isfinite (buffer.getSample (c, i)) : buffer.getSample (c, i) == 0.0f)
                    << numChannels << " channels: channel " << c << ", sample " << i;
    }
}

TEST_F (PlaybackTest, WholeBlocksWithMidiAllocateLockAndWaitForNothing)
{
    prepare();
    setParameter (holdNoteParameter, 1.0f);
    std::vector<juce::AudioBuffer<float>> buffers;
    for (int size : { 12000, 1, 0, 480 })
        buffers.emplace_back (2, size);
    juce::MidiBuffer events;
    events.ensureSize (4096);
    const uint8_t sysex[] = { 0xF0, 0x7E, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xF7 };

    for (int round = 0; round < 4; ++round)
    {
        events.clear();
        for (int i = 0; i < 60; ++i)
            events.addEvent (juce::MidiMessage::controllerEvent (1, 1, 1 + (i * 37) % 127), i * 190);
        events.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 50);
        events.addEvent (sysex, (int) sizeof (sysex), 70);
        events.addEvent (juce::MidiMessage::noteOff (1, 60), 11000);

        AllocationCounter::Scope scope;
        for (auto& buffer : buffers)
            processor->processBlock (buffer, events);
        EXPECT_EQ (scope.count(), 0u) << "round " << round;
        EXPECT_EQ (scope.locks(), 0u) << "round " << round;
        EXPECT_EQ (scope.waits(), 0u) << "round " << round;
    }
}
} // namespace
