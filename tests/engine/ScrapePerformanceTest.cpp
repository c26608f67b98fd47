#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/ClickPlayer.h"
#include "engine/ScrapePerformance.h"

using namespace wexla;

namespace
{
struct Start
{
    int instrument, slot, offset;
    bool operator== (const Start& o) const { return std::tie (instrument, slot, offset) == std::tie (o.instrument, o.slot, o.offset); }
};

std::ostream& operator<< (std::ostream& os, const Start& s)
{
    return os << "{inst " << s.instrument << ", slot " << s.slot << ", at " << s.offset << "}";
}

// Records every click the performance starts, with the sample offset in its block.
struct RecordingInstrument : ClickPlayer
{
    std::vector<Start> starts;
    int blockStart = 0;

    void triggerClick (int program, int slot, int offset) override { starts.push_back ({ program, slot, blockStart + offset }); }
};

struct ScrapeFixture : ::testing::Test
{
    ScrapePerformance performance;
    RecordingInstrument clicks;
    juce::MidiBuffer midi;
    int clock = 0; // samples since the first block, for offsets across blocks

    void noteOn (int at, int velocity = 100) { midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) velocity), at); }
    void noteOff (int at) { midi.addEvent (juce::MidiMessage::noteOff (1, 60), at); }
    void wheel (int at, int value) { midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, value), at); }
    void controller (int at, int number, int value) { midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), at); }

    void block (int numSamples)
    {
        clicks.blockStart = clock;
        performance.scanEvents (midi, 0, numSamples);
        performance.process (clicks, numSamples);
        midi.clear();
        clock += numSamples;
    }

    // Places the stick on the first ridge (value 1), optionally pressing a key there, and forgets
    // the clicks so far: the start of every sweep test.
    void placeStickAtTheBottom (bool pressKey)
    {
        wheel (0, 1);
        block (256);
        if (pressKey)
            noteOn (0);
        block (1);
        clicks.starts.clear();
    }

    std::vector<int> slots() const
    {
        std::vector<int> s;
        for (auto& start : clicks.starts)
            s.push_back (start.slot);
        return s;
    }

    static std::vector<int> range (int first, int last)
    {
        std::vector<int> r;
        for (int i = first; i <= last; ++i)
            r.push_back (i);
        return r;
    }
};

TEST_F (ScrapeFixture, NoteOnPlaysOneClickAtTheRidgeUnderTheStick)
{
    wheel (0, 64); // the first position event places the stick at 0.5 without a click
    block (64);
    ASSERT_TRUE (clicks.starts.empty());

    noteOn (100, 100);
    block (512);
    // Velocity 100 is pressure 100/128: instrument 1 + trunc(6 * 0.78) = 5; ridge trunc(0.5 * 36) + 1.
    EXPECT_EQ (clicks.starts, (std::vector<Start> { { 5, 19, 64 + 100 } }));
}

TEST_F (ScrapeFixture, AWheelSweepPlaysEveryRidgeInOrderWithin2048Samples)
{
    placeStickAtTheBottom (true);

    wheel (0, 127);
    block (2048);
    EXPECT_EQ (slots(), range (2, 36));

    // Fast movement presses hard; every click of the sweep comes from the top pressures.
    for (auto& start : clicks.starts)
        EXPECT_GE (start.instrument, 5);

    clicks.starts.clear();
    block (4096);
    EXPECT_TRUE (clicks.starts.empty());
}

struct GateCase
{
    const char* name;
    bool hold;
    bool note;
    int expectedClicks;
};

class ScrapeGate : public ScrapeFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P (ScrapeGate, TheWheelSoundsOnlyWhileANoteIsHeldOrHoldNoteIsOn)
{
    const auto& c = GetParam();
    performance.setHoldNote (c.hold);
    placeStickAtTheBottom (c.note);

    wheel (0, 127);
    block (2048);
    EXPECT_EQ ((int) clicks.starts.size(), c.expectedClicks);
    // The ramps move whether or not anything sounds.
    EXPECT_FLOAT_EQ (performance.getPositionRamp().getCurrentValue(), 127.0f / 128.0f);
}

INSTANTIATE_TEST_SUITE_P (Gate, ScrapeGate,
                          ::testing::Values (GateCase { "note", false, true, 35 },
                                             GateCase { "hold", true, false, 35 },
                                             GateCase { "neither", false, false, 0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ScrapeFixture, TheGateCountsNotesAndNeverGoesBelowZero)
{
    noteOn (0);
    noteOn (1);
    block (8);
    EXPECT_EQ (performance.getHeldNotes(), 2);

    noteOff (0);
    block (8);
    EXPECT_EQ (performance.getHeldNotes(), 1);

    noteOff (0);
    block (8);
    EXPECT_EQ (performance.getHeldNotes(), 0);

    noteOff (0);
    block (8);
    EXPECT_EQ (performance.getHeldNotes(), 0);
    EXPECT_EQ (performance.getHeldNotes(), 0);

    clicks.starts.clear();
    wheel (0, 100);
    block (4096);
    EXPECT_TRUE (clicks.starts.empty());
}

TEST_F (ScrapeFixture, TheLaterEventAtTheSameSampleWins)
{
    noteOn (10);
    noteOff (10);
    block (64);
    EXPECT_TRUE (clicks.starts.empty());
    EXPECT_EQ (performance.getHeldNotes(), 0);

    noteOff (10);
    noteOn (10, 30);
    block (64);
    ASSERT_EQ (clicks.starts.size(), 1u);
    EXPECT_EQ (performance.getHeldNotes(), 1);
}

TEST_F (ScrapeFixture, ANoteOnAtARidgeCrossingPlaysOneClickWithTheVelocitysPressure)
{
    // A sweep under Hold Note, with a slow-velocity note-on at a given sample of its second block.
    const auto sweep = [] (int noteAt)
    {
        ScrapePerformance p;
        RecordingInstrument r;
        juce::MidiBuffer m;
        p.setHoldNote (true);
        m.addEvent (juce::MidiMessage::controllerEvent (1, 1, 1), 0);
        p.scanEvents (m, 0, 256);
        p.process (r, 256);
        m.clear();
        m.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);
        if (noteAt >= 0)
            m.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 10), noteAt);
        p.scanEvents (m, 0, 512);
        p.process (r, 512);
        return r.starts;
    };

    const auto plain = sweep (-1);
    ASSERT_GE (plain.size(), 2u);
    const auto crossing = plain[1].offset;

    const auto withNote = sweep (crossing);
    ASSERT_EQ (withNote.size(), plain.size());
    EXPECT_EQ (withNote[1].offset, crossing);
    EXPECT_EQ (withNote[1].slot, plain[1].slot);
    EXPECT_EQ (withNote[1].instrument, 1); // velocity 10: pressure 1
    EXPECT_NE (plain[1].instrument, 1);
}

TEST_F (ScrapeFixture, ARampThatEndsOnARidgeBoundaryPlaysOneClickNotOnePerSample)
{
    performance.setHoldNote (true);
    wheel (0, 1);
    block (256);
    // A ramp redirected after one sample sums inexact steps; it must still come to rest on
    // 32/128 * 36 = 9, a ridge boundary, instead of just below it.
    wheel (0, 8);
    wheel (1, 32);
    block (4096);
    EXPECT_EQ (slots(), range (2, 10));

    block (8192);
    EXPECT_EQ (slots(), range (2, 10));
}

TEST_F (ScrapeFixture, EventsOutsideTheScannedRangeAreDropped)
{
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 70);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 5);
    performance.scanEvents (midi, 10, 50); // samples 10 to 59 of the host's block
    performance.process (clicks, 50);
    EXPECT_TRUE (clicks.starts.empty());
    EXPECT_EQ (performance.getHeldNotes(), 0);
}

TEST_F (ScrapeFixture, ControllerZeroAndOtherMessagesAreIgnored)
{
    performance.setHoldNote (true);
    wheel (0, 64);
    block (16);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 0), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 10), 1);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 0), 2);
    const uint8_t sysex[] = { 0xF0, 0x7E, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xF7 };
    midi.addEvent (sysex, (int) sizeof (sysex), 3);
    block (4096);
    EXPECT_TRUE (clicks.starts.empty());
    EXPECT_FLOAT_EQ (performance.getPositionTarget(), 0.5f);
}

TEST_F (ScrapeFixture, ARepeatedPositionOnTheClocksFirstSampleReadsAsStandingStill)
{
    noteOn (0, 64);
    block (4);
    performance.prepare ({ 44100.0, 512 });
    wheel (0, 0 + 1);
    block (4); // lastPosition was 0, so this moves: infinite speed, capped
    EXPECT_FLOAT_EQ (performance.getPressureRamp().getTarget(), 0.9999f);

    performance.prepare ({ 44100.0, 512 });
    wheel (0, 1); // the same position again on the first sample: 0 / 0
    block (4);
    EXPECT_FLOAT_EQ (performance.getPressureRamp().getTarget(), 0.5f * 0.4f);
}

// Every stick plays its own six instruments of the bank, from the slice on which it is chosen; the
// clicks already started keep theirs.
TEST_F (ScrapeFixture, TheStickPicksTheBanksInstrumentsFromTheNextSliceOn)
{
    for (const auto stick : { Stick::hardwood, Stick::steel, Stick::bamboo })
    {
        performance.setStick (stick);
        noteOn (3, 100); // pressure 100/128: the fifth of six
        noteOff (4);
        block (16);
    }

    EXPECT_EQ (clicks.starts, (std::vector<Start> { { 5, 1, 3 }, { 11, 1, 16 + 3 }, { 17, 1, 32 + 3 } }));
}

// Where the stick goes for each position source. Positions are in 14-bit steps, so the wheel alone
// moves in steps of 128 and the fine controller 33 fills them in; the wheel's 0 is ignored as it
// always was, the bend's 0 is its lowest position.
struct PositionCase
{
    const char* name;
    PositionSource source;
    std::vector<std::pair<int, int>> events; // (status or controller, value); 0xE0 is a bend
    float expectedTarget;                    // -1: the stick stays where it was (at 0.5)
};

class ScrapePosition : public ScrapeFixture, public ::testing::WithParamInterface<PositionCase> {};

TEST_P (ScrapePosition, TheSourceSetsTheSticksPosition)
{
    const auto& c = GetParam();
    // The stick starts at the middle, placed by the source under test.
    if (c.source == PositionSource::pitchBend)
    {
        performance.setPositionSource (c.source);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192), 0);
    }
    else
    {
        wheel (0, 64);
    }
    block (4096);
    ASSERT_FLOAT_EQ (performance.getPositionTarget(), 0.5f);

    int at = 0;
    for (const auto& [kind, value] : c.events)
    {
        if (kind == 0xE0)
            midi.addEvent (juce::MidiMessage::pitchWheel (1, value), at++);
        else
            controller (at++, kind, value);
    }
    block (4096);

    const auto expected = c.expectedTarget < 0.0f ? 0.5f : c.expectedTarget;
    EXPECT_FLOAT_EQ (performance.getPositionTarget(), expected);

    // A note plays the ridge under the stick, once the ramp has brought it there.
    clicks.starts.clear();
    noteOn (0, 100);
    block (16);
    ASSERT_EQ (clicks.starts.size(), 1u);
    EXPECT_EQ (clicks.starts[0].slot, std::min (35, (int) (expected * 36.0f)) + 1);
}

INSTANTIATE_TEST_SUITE_P (
    Sources, ScrapePosition,
    ::testing::Values (
        PositionCase { "wheelAloneAsAlways", PositionSource::modWheel, { { 1, 3 } }, 3.0f / 128 },
        PositionCase { "wheelWithFinePart", PositionSource::modWheel, { { 1, 3 }, { 33, 127 } }, (3 * 128 + 127) / 16384.0f },
        PositionCase { "newCoarseValueClearsTheFinePart", PositionSource::modWheel, { { 1, 3 }, { 33, 127 }, { 1, 3 } }, 3.0f / 128 },
        PositionCase { "fineAloneRefinesTheLastCoarse", PositionSource::modWheel, { { 33, 1 } }, (64 * 128 + 1) / 16384.0f },
        PositionCase { "wheelZeroIgnored", PositionSource::modWheel, { { 1, 0 } }, -1.0f },
        PositionCase { "wheelZeroWithFinePartMoves", PositionSource::modWheel, { { 1, 0 }, { 33, 5 } }, 5 / 16384.0f },
        PositionCase { "bendIgnoredByTheWheel", PositionSource::modWheel, { { 0xE0, 100 } }, -1.0f },
        PositionCase { "bendBottom", PositionSource::pitchBend, { { 0xE0, 0 } }, 0.0f },
        PositionCase { "bendCentre", PositionSource::pitchBend, { { 0xE0, 1 }, { 0xE0, 8192 } }, 0.5f },
        PositionCase { "bendTop", PositionSource::pitchBend, { { 0xE0, 16383 } }, 16383 / 16384.0f },
        PositionCase { "wheelIgnoredByTheBend", PositionSource::pitchBend, { { 1, 10 }, { 33, 3 } }, -1.0f }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ScrapeFixture, TheFineControllerBeforeAnyWheelValueIsIgnored)
{
    controller (0, 33, 100);
    block (4096);
    EXPECT_FLOAT_EQ (performance.getPositionTarget(), 0.0f);
    EXPECT_FALSE (performance.getPositionRamp().isRamping());
}

// The pressure of scraped clicks for each source: the source's level mapped onto the six pressures
// (0 the lightest, 127 the hardest), smoothed by the same ramp as the wheel's speed.
struct PressureCase
{
    const char* name;
    PressureSource source;
    int status;     // 0xD0 channel pressure, 0xB0 a controller, 0x90 a note
    int number;     // the controller or the note
    int value;
    int expectedInstrument;
};

class ScrapePressure : public ScrapeFixture, public ::testing::WithParamInterface<PressureCase> {};

TEST_P (ScrapePressure, TheSourceSetsThePressureOfScrapedClicks)
{
    const auto& c = GetParam();
    performance.setPressureSource (c.source);
    performance.setHoldNote (true);
    placeStickAtTheBottom (false);

    if (c.status == 0xD0)
        midi.addEvent (juce::MidiMessage::channelPressureChange (1, c.value), 0);
    else if (c.status == 0xB0)
        controller (0, c.number, c.value);
    else
        midi.addEvent (juce::MidiMessage::noteOn (1, c.number, (juce::uint8) c.value), 0);
    block (4096); // longer than the pressure ramp
    clicks.starts.clear();

    wheel (0, 20); // 19 steps after 4353 samples: left to its speed it would press the lightest
    block (4096);
    ASSERT_FALSE (clicks.starts.empty());
    for (const auto& start : clicks.starts)
        EXPECT_EQ (start.instrument, c.expectedInstrument) << start;
}

INSTANTIATE_TEST_SUITE_P (
    Sources, ScrapePressure,
    ::testing::Values (
        PressureCase { "speedIgnoresControllers", PressureSource::speed, 0xB0, 2, 127, 1 },
        PressureCase { "aftertouchLightest", PressureSource::aftertouch, 0xD0, 0, 0, 1 },
        PressureCase { "aftertouchMiddle", PressureSource::aftertouch, 0xD0, 0, 64, 4 },
        PressureCase { "aftertouchHardest", PressureSource::aftertouch, 0xD0, 0, 127, 6 },
        PressureCase { "breathLightest", PressureSource::breath, 0xB0, 2, 0, 1 },
        PressureCase { "breathHardest", PressureSource::breath, 0xB0, 2, 127, 6 },
        PressureCase { "breathIgnoresExpression", PressureSource::breath, 0xB0, 11, 127, 1 },
        PressureCase { "expressionLowMiddle", PressureSource::expression, 0xB0, 11, 30, 2 },
        PressureCase { "expressionHardest", PressureSource::expression, 0xB0, 11, 127, 6 },
        PressureCase { "velocitySoft", PressureSource::velocity, 0x90, 60, 10, 1 },
        PressureCase { "velocityHard", PressureSource::velocity, 0x90, 60, 127, 6 }),
    [] (const auto& info) { return std::string (info.param.name); });

// A change of pressure source ramps from where the pressure is to the new source's latest level,
// which it kept while another source was playing.
TEST_F (ScrapeFixture, ANewPressureSourceRampsToItsLatestLevel)
{
    performance.setPressureSource (PressureSource::breath);
    controller (0, 2, 127);
    controller (1, 11, 40);
    block (512);
    EXPECT_FLOAT_EQ (performance.getPressureRamp().getCurrentValue(), 127.0f / 128);

    performance.setPressureSource (PressureSource::expression);
    block (1);
    EXPECT_LT (performance.getPressureRamp().getCurrentValue(), 127.0f / 128);
    EXPECT_GT (performance.getPressureRamp().getCurrentValue(), 40.0f / 128);
    block (512);
    EXPECT_FLOAT_EQ (performance.getPressureRamp().getCurrentValue(), 40.0f / 128);
}

// Several sources in one block each take effect at their own sample: the note plays where the fine
// wheel put the stick, as hard as its velocity; the scrape after it presses as channel pressure says.
TEST_F (ScrapeFixture, MixedSourcesInOneBlockTakeEffectInOrder)
{
    performance.setPressureSource (PressureSource::aftertouch);
    wheel (0, 1);
    block (16);

    wheel (0, 3);
    controller (1, 33, 127);                                          // 1.12 ridges up: the second
    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 127), 2);
    controller (3, 2, 0);                                             // breath: not the source
    noteOn (3000, 20);                                                // the ramp has arrived
    wheel (3001, 40);
    block (8192);

    ASSERT_GE (clicks.starts.size(), 3u);
    const auto note = std::find_if (clicks.starts.begin(), clicks.starts.end(), [] (const Start& s) { return s.offset == 16 + 3000; });
    ASSERT_NE (note, clicks.starts.end());
    EXPECT_EQ (note->slot, 2);
    EXPECT_EQ (note->instrument, 1); // velocity 20
    for (auto it = note + 1; it != clicks.starts.end(); ++it)
        EXPECT_EQ (it->instrument, 6) << *it;
}
} // namespace

namespace
{
// The window's hand: gestures from its queue, played one per sample from the first sample of a block.
struct HandFixture : ScrapeFixture
{
    HandGestureQueue queue;

    static int middleOf (int ridge) { return (2 * ridge + 1) * 16384 / 72; }

    void press (int ridge) { ASSERT_TRUE (queue.push ({ HandGesture::Kind::press, middleOf (ridge) })); }
    void move (int ridge) { ASSERT_TRUE (queue.push ({ HandGesture::Kind::move, middleOf (ridge) })); }
    void release() { ASSERT_TRUE (queue.push ({ HandGesture::Kind::release })); }

    void handBlock (int numSamples)
    {
        clicks.blockStart = clock;
        performance.scanEvents (midi, 0, numSamples);
        performance.takeHandGestures (queue, numSamples);
        performance.process (clicks, numSamples);
        midi.clear();
        clock += numSamples;
    }
};

// A press lands on its ridge and plays it at once, as hard as a note of velocity 100; dragged, the
// stick plays every ridge it crosses, in order; after the release the stick moves in silence.
TEST_F (HandFixture, APressPlaysItsRidgeAndADragEveryRidgeCrossedUntilTheRelease)
{
    wheel (0, 100);
    handBlock (256); // the stick rests elsewhere first

    press (8);
    handBlock (64);
    EXPECT_EQ (clicks.starts, (std::vector<Start> { { 5, 9, 256 } }));
    EXPECT_TRUE (performance.isHandDown());

    clicks.starts.clear();
    move (14);
    handBlock (4096);
    EXPECT_EQ (slots(), range (10, 15));

    clicks.starts.clear();
    release();
    move (3);
    handBlock (4096);
    EXPECT_TRUE (clicks.starts.empty());
    EXPECT_FALSE (performance.isHandDown());
    EXPECT_FLOAT_EQ (performance.getPositionTarget(), (float) middleOf (3) / 16384.0f);
}

// A quick click, press and release in one block, still plays its ridge once.
TEST_F (HandFixture, APressAndItsReleaseInOneBlockPlayOnce)
{
    press (30);
    release();
    handBlock (512);
    EXPECT_EQ (slots(), (std::vector<int> { 31 }));
    EXPECT_FALSE (performance.isHandDown());
}

// A block takes one gesture per sample; the rest wait, in order, for the next blocks.
TEST_F (HandFixture, GesturesBeyondABlocksLengthWaitForTheNextBlock)
{
    press (2);
    release();
    press (20);
    handBlock (1);
    EXPECT_EQ (slots(), (std::vector<int> { 3 }));
    handBlock (1);
    EXPECT_FALSE (performance.isHandDown());
    handBlock (1);
    EXPECT_EQ (slots(), (std::vector<int> { 3, 21 }));
    handBlock (0);
    EXPECT_TRUE (performance.isHandDown());
}

TEST (HandGestureQueueTest, AFullQueueRefusesAndThenTakesAgainOnceRead)
{
    HandGestureQueue queue;
    int accepted = 0;
    while (queue.push ({ HandGesture::Kind::move, accepted }) && accepted < 10000)
        ++accepted;
    EXPECT_EQ (accepted, HandGestureQueue::capacity - 1);

    HandGesture out[4];
    ASSERT_EQ (queue.pop (out, 4), 4);
    EXPECT_EQ (out[3].position, 3);
    EXPECT_TRUE (queue.push ({ HandGesture::Kind::release }));
    EXPECT_EQ (queue.pop (out, 0), 0);
    EXPECT_EQ (queue.pop (out, -3), 0);
}
} // namespace
