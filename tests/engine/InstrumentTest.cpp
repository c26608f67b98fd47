#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Instrument.h"
#include "support/AllocationCounter.h"
#include "support/Peak.h"

using namespace wexla;

namespace
{
// The instrument prepared like a host would, and helpers to play MIDI into it. It is a large object
// (its sampler holds fixed tables), so it lives on the heap.
struct InstrumentFixture : ::testing::Test
{
    static constexpr float silence = 1e-7f;

    std::unique_ptr<Instrument> instrument = std::make_unique<Instrument>();
    Parameters parameters;
    juce::MidiBuffer midi;

    void SetUp() override
    {
        // The room's response smears every click over a second; these tests look at the dry path.
        parameters.roomLevel = 0.0f;
        prepare();
    }

    void prepare (double rate = 44100.0, int blockSize = 512)
    {
        instrument->setParameters (parameters);
        instrument->prepare ({ rate, blockSize });
    }

    void noteOn (int at, int velocity = 100) { midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) velocity), at); }
    void wheel (int at, int value) { midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, value), at); }

    // Plays one block with the MIDI collected so far and the current parameters.
    juce::AudioBuffer<float> block (int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        instrument->setParameters (parameters);
        instrument->process (midi, { buffer.getWritePointer (0), buffer.getWritePointer (1) }, numSamples);
        midi.clear();
        return buffer;
    }
};

TEST_F (InstrumentFixture, ANoteOnSoundsFromItsSampleOn)
{
    noteOn (100);
    const auto out = block (512);
    // One frame late: the first sample of a click is silent. The compressor's crossover keeps a
    // tiny offset against denormals, so silence is below -140 dB rather than exactly 0.
    EXPECT_LT (peakOf (out, 0, 101), silence);
    EXPECT_GT (peakOf (out, 101), 0.001f);
}

TEST_F (InstrumentFixture, AClickStartedOnABlocksLastSampleContinuesInTheNext)
{
    noteOn (63);
    const auto first = block (64);
    EXPECT_LT (peakOf (first), silence);
    EXPECT_EQ (instrument->getNumSoundingVoices(), 1);
    EXPECT_GT (peakOf (block (64)), 0.001f);
}

// The first wheel event after preparation places the stick without a ramp, so it passes no ridge; a
// block of 0 samples ends that rule like any other block, and a later event ramps over the ridges.
TEST_F (InstrumentFixture, ABlockOfZeroSamplesTakesTheParametersAndEndsTheFirstPositionJump)
{
    for (const bool zeroBlockFirst : { false, true })
    {
        instrument = std::make_unique<Instrument>();
        parameters.holdNote = true;
        prepare();
        if (zeroBlockFirst)
        {
            block (0);
            EXPECT_TRUE (instrument->isHoldNoteOn());
        }

        wheel (0, 20); // from the bottom: the ramp passes two ridges within 1024 samples
        block (1024);
        EXPECT_EQ (instrument->getNumSoundingVoices() > 0, zeroBlockFirst) << "zero block first: " << zeroBlockFirst;
    }
}

// The click's length in samples follows the rate it was prepared for; preparing again silences the
// voices still sounding.
TEST_F (InstrumentFixture, PreparationFollowsTheRateAndSilencesSoundingVoices)
{
    const auto clickLength = [this] (double rate)
    {
        prepare (rate, 16);
        noteOn (0);
        int length = 0;
        for (block (16); instrument->getNumSoundingVoices() > 0; block (16))
            length += 16;
        return length;
    };

    const auto at44k = clickLength (44100.0);
    ASSERT_GT (at44k, 100);
    EXPECT_NEAR (clickLength (88200.0), 2 * at44k, 32);

    noteOn (0);
    block (64);
    ASSERT_EQ (instrument->getNumSoundingVoices(), 1);
    prepare (48000.0, 256);
    EXPECT_EQ (instrument->getNumSoundingVoices(), 0);
    EXPECT_LT (peakOf (block (256)), silence);
}

// One long block must sound like the same material in short blocks, also beyond the slice size.
TEST_F (InstrumentFixture, LongBlocksPlayLikeShortOnes)
{
    const auto play = [this] (int blockSize)
    {
        instrument = std::make_unique<Instrument>();
        parameters.holdNote = true;
        prepare();
        // Position events of the first block after preparation jump without a ramp: place the
        // stick in a block of its own, so that the rest does not depend on the block size.
        wheel (0, 10);
        block (1);

        const int total = 24000;
        juce::MidiBuffer all;
        all.addEvent (juce::MidiMessage::controllerEvent (1, 1, 90), 300);
        all.addEvent (juce::MidiMessage::controllerEvent (1, 1, 20), 11000);
        all.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 15500);

        juce::AudioBuffer<float> out (2, total);
        for (int start = 0; start < total; start += blockSize)
        {
            const int n = std::min (blockSize, total - start);
            midi.clear();
            midi.addEvents (all, start, n, -start);
            auto b = block (n);
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, start, b, c, 0, n);
        }
        return out;
    };

    ASSERT_LT (maxBlockSize, 12000);
    const auto reference = play (500);
    ASSERT_GT (peakOf (reference, 11000), 0.01f); // the sweep back and the note are heard
    for (int blockSize : { 1, 64, 12000, 24000 })
    {
        const auto out = play (blockSize);
        float worst = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                worst = std::max (worst, std::abs (out.getSample (c, i) - reference.getSample (c, i)));

        EXPECT_LT (worst, 1e-4f) << "block size " << blockSize;
    }
}

TEST_F (InstrumentFixture, GarbageMidiAndMissingChannelsGiveFiniteOutput)
{
    const auto allFinite = [] (const float* samples, int n)
    {
        return std::all_of (samples, samples + n, [] (float x) { return std::isfinite (x); });
    };

    const uint8_t junk[][3] = { { 0x90, 0xFF, 0xFF }, { 0xB0, 0x01, 0xFF }, { 0x80, 0x00, 0x00 }, { 0xE0, 0x7F, 0x7F } };
    for (int i = 0; i < 4; ++i)
        midi.addEvent (junk[i], 3, i * 3);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 20000); // beyond the block
    const auto out = block (512);
    EXPECT_TRUE (allFinite (out.getReadPointer (0), 512) && allFinite (out.getReadPointer (1), 512));

    // A caller that wants one channel, or none: the other is rendered and dropped.
    // Every sample is written, in every slice.
    std::vector<float> left (12000, std::numeric_limits<float>::quiet_NaN());
    noteOn (11000);
    instrument->process (midi, { left.data(), nullptr }, (int) left.size());
    midi.clear();
    EXPECT_TRUE (allFinite (left.data(), (int) left.size()));
    EXPECT_GT (juce::FloatVectorOperations::findMaximum (left.data() + 11001, 999), 0.001f);

    noteOn (11990);
    instrument->process (midi, { nullptr, nullptr }, 12000);
    EXPECT_EQ (instrument->getNumSoundingVoices(), 1);
}

TEST (InstrumentParametersTest, ValuesAreBroughtIntoRangeOnce)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        float value, expected;
        bool holdNote;
    };

    for (const auto c : { Case { 0.3f, 0.3f, false }, Case { 0.5f, 0.5f, false }, Case { 0.50001f, 0.50001f, true },
                          Case { -2.0f, 0.0f, false }, Case { 7.0f, 1.0f, true }, Case { nan, 0.0f, false },
                          Case { inf, 1.0f, true }, Case { -inf, 0.0f, false } })
    {
        const auto p = Parameters::fromValues ({ c.value, c.value, c.value, c.value });
        EXPECT_EQ (p.compression, c.expected) << c.value;
        EXPECT_EQ (p.roomLevel, c.expected) << c.value;
        EXPECT_EQ (p.outputLevel, c.expected) << c.value;
        EXPECT_EQ (p.holdNote, c.holdNote) << c.value;
    }
}

// A host may send any normalised value to a choice: the nearest choice plays, NaN and values out of
// range pick an end.
TEST (InstrumentParametersTest, AChoiceIsTheNearestOfItsValues)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float value;
        Stick stick;
        PositionSource position;
        PressureSource pressure;
    };

    for (const auto c : { Case { 0.0f, Stick::hardwood, PositionSource::modWheel, PressureSource::speed },
                          Case { 0.24f, Stick::hardwood, PositionSource::modWheel, PressureSource::velocity },
                          Case { 0.26f, Stick::steel, PositionSource::modWheel, PressureSource::velocity },
                          Case { 0.5f, Stick::steel, PositionSource::pitchBend, PressureSource::aftertouch },
                          Case { 0.74f, Stick::steel, PositionSource::pitchBend, PressureSource::breath },
                          Case { 0.76f, Stick::bamboo, PositionSource::pitchBend, PressureSource::breath },
                          Case { 1.0f, Stick::bamboo, PositionSource::pitchBend, PressureSource::expression },
                          Case { 9.0f, Stick::bamboo, PositionSource::pitchBend, PressureSource::expression },
                          Case { -1.0f, Stick::hardwood, PositionSource::modWheel, PressureSource::speed },
                          Case { nan, Stick::hardwood, PositionSource::modWheel, PressureSource::speed } })
    {
        auto values = Parameters::defaultValues();
        values[stickParameter] = values[positionSourceParameter] = values[pressureSourceParameter] = c.value;
        const auto p = Parameters::fromValues (values);
        EXPECT_EQ (p.stick, c.stick) << c.value;
        EXPECT_EQ (p.positionSource, c.position) << c.value;
        EXPECT_EQ (p.pressureSource, c.pressure) << c.value;
    }

    // The defaults are today's instrument.
    const auto defaults = Parameters::fromValues (Parameters::defaultValues());
    EXPECT_EQ (defaults.stick, Stick::hardwood);
    EXPECT_EQ (defaults.positionSource, PositionSource::modWheel);
    EXPECT_EQ (defaults.pressureSource, PressureSource::speed);
}

// Sleeping must not change a sample: an instrument that rests through a long silence against one that
// computes every sample of it, with sound before and after and the levels changed in the silence.
// Neither allocates, locks or waits in any block.
TEST (InstrumentSleepTest, SleepingThroughSilenceChangesNoSample)
{
    constexpr double rate = 48000.0; // the compressor needs about ten seconds of silence to settle
    constexpr int blockSize = 64;
    auto sleeping = std::make_unique<Instrument>();
    auto awake = std::make_unique<Instrument> (Instrument::Options { false });
    for (auto* instrument : { sleeping.get(), awake.get() })
        instrument->prepare ({ rate, blockSize });

    int blocksAsleep = 0;
    const int total = (int) (14.0 * rate);
    Parameters parameters;
    for (int start = 0; start < total; start += blockSize)
    {
        juce::MidiBuffer events;
        if (start == 0 || start == (int) (13.0 * rate))
        {
            events.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 5);
            events.addEvent (juce::MidiMessage::controllerEvent (1, 1, start == 0 ? 90 : 10), 9);
        }

        // Levels moved in the silence ramp, which wakes the room for that block only.
        parameters.roomLevel = start < (int) (12.0 * rate) ? 0.5f : 0.7f;
        juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
        size_t allocations = 0, locks = 0, waits = 0;
        for (auto* instrument : { sleeping.get(), awake.get() })
        {
            auto& out = instrument == sleeping.get() ? a : b;
            instrument->setParameters (parameters);
            AllocationCounter::Scope counter;
            instrument->process (events, { out.getWritePointer (0), out.getWritePointer (1) }, blockSize);
            allocations += counter.count();
            locks += counter.locks();
            waits += counter.waits();
        }
        ASSERT_EQ (allocations + locks + waits, 0u) << "block at " << start;

        EXPECT_FALSE (awake->isAsleep());
        blocksAsleep += sleeping->isAsleep() ? 1 : 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "channel " << c << ", sample " << start + i;
    }

    EXPECT_GT (blocksAsleep, total / blockSize / 10) << "the instrument never slept";
}
} // namespace

namespace
{
// Keys on Scrape under a running, jumping and broken transport, with stroke and rhythm keys, swing, a
// human hand and the window's hand, in blocks from 1 sample to more than the longest slice: the audio thread allocates,
// locks and waits for nothing.
TEST (InstrumentKeys, StrokesRhythmsAndTheHandAllocateLockAndWaitForNothing)
{
    auto instrument = std::make_unique<Instrument>();
    Parameters parameters;
    parameters.keys = KeyMode::scrape;
    instrument->setParameters (parameters);
    instrument->prepare ({ 48000.0, 512 });

    std::vector<float> left (20000), right (20000);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    HostTransport song;
    song.hasTempo = song.hasPosition = song.hasTimeSignature = song.isPlaying = true;
    song.bpm = 140.0;
    song.ppqPosition = -1.0;

    const int blockSizes[] = { 1, 64, 512, 4096, 12000 };
    const int keys[] = { 36, 38, 48, 60, 73, 74, 41, 80 };
    size_t allocations = 0, locks = 0, waits = 0;
    for (int round = 0; round < 120; ++round)
    {
        const auto n = blockSizes[round % 5];
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, keys[round % 8], (juce::uint8) (20 + round)), 0);
        if (round % 7 == 6)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), n - 1);

        // Now and then a jump, a stop, nonsense.
        if (round % 11 == 10)
            song.ppqPosition = 3.5;
        song.isPlaying = round % 13 != 12;
        song.bpm = round % 17 == 16 ? std::numeric_limits<double>::quiet_NaN() : 140.0;

        // The feel changes from block to block: strokes that wait for their swung or touched start.
        parameters.swing = round % 4 == 0 ? 0.5f : 0.75f;
        parameters.swingGrid = round % 5 < 2 ? SwingGrid::eighths : SwingGrid::sixteenths;
        parameters.humanize = round % 3 == 0 ? 0.0f : 1.0f;
        instrument->setParameters (parameters);

        // And the window's hand, as the message thread would push it between blocks.
        instrument->pushHandGesture ({ round % 3 == 0 ? HandGesture::Kind::press : HandGesture::Kind::move, round * 131 });
        if (round % 3 == 2)
            instrument->pushHandGesture ({ HandGesture::Kind::release });

        AllocationCounter::Scope counter;
        instrument->process (midi, { left.data(), right.data() }, n, song);
        allocations += counter.count();
        locks += counter.locks();
        waits += counter.waits();

        song.ppqPosition += n * 140.0 / 60.0 / 48000.0;
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE (std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i])) << "round " << round;
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
    EXPECT_EQ (waits, 0u);
}
} // namespace
