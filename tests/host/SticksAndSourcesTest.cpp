// The three sticks and the position and pressure sources through the VST3 and LV2 boundaries: every
// click that comes out is told apart by comparing it with the archive's own decoded clicks.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "DecodedClickBank.h"
#include "HostTestSupport.h"
#include "OfflineRenderer.h"
#include "ParameterAccess.h"

using HostTestSupport::Bundle;
using Id = DecodedClickBank::Id;

namespace
{
constexpr double rate = 44100.0; // the clicks' own rate: no resampling between them and the output
constexpr int blockSize = 512;
// A click found by its onset starts up to this many samples before its strike (DecodedClickBank::onsetFrom).
constexpr int maxLag = DecodedClickBank::maxRub;

enum Stick { hardwood, steel, bamboo };

int sampleAt (double seconds) { return (int) std::lround (seconds * rate); }

// The click heard from sample `start` (a few samples before its onset at most).
void expectClick (const std::vector<float>& audio, int start, const Id& expected, const char* what)
{
    ASSERT_GE (start, 0) << what << ": no click";
    ASSERT_LE ((size_t) (start + DecodedClickBank::framesCompared + maxLag), audio.size()) << what;
    const auto match = DecodedClickBank::shared().identify (audio.data() + start, maxLag);
    EXPECT_EQ (match.id, expected) << what << " (similarity " << match.similarity << "; next best " << match.runnerUp << ", "
                                   << match.runnerUpSimilarity << ")";
    if (std::getenv ("WEXLA_SHOW_MATCHES") != nullptr)
        std::cout << what << ": " << match.id << " " << match.similarity << " / " << match.runnerUp << " " << match.runnerUpSimilarity << "\n";
    // Room Level 0 leaves the compressor between the click and the output: close, but not equal.
    // The best match is what counts: clicks of one stick and pressure can be close to each other
    // (two Bamboo ridges reach 0.97), while the click played comes out above 0.96.
    EXPECT_GT (match.similarity, 0.9) << what;
}

struct Timed
{
    double seconds;
    juce::MidiMessage message;
};

juce::MidiMessage cc (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }
juce::MidiMessage noteOn (int velocity) { return juce::MidiMessage::noteOn (1, 60, (juce::uint8) velocity); }
juce::MidiMessage noteOff() { return juce::MidiMessage::noteOff (1, 60); }
juce::MidiMessage bend (int value) { return juce::MidiMessage::pitchWheel (1, value); }
juce::MidiMessage pressure (int value) { return juce::MidiMessage::channelPressureChange (1, value); }

// Renders the events through the bundle with the given parameters (plain text values) and Room Level
// at 0, so that the clicks come out dry.
std::vector<float> play (const Bundle& bundle, const std::map<juce::String, juce::String>& parameters,
                         const std::vector<Timed>& events, double seconds)
{
    auto plugin = HostTestSupport::load (bundle, rate, blockSize);
    ParameterAccess::setPlainValue (ParameterAccess::require (*plugin.instance, "Room Level"), "0");
    for (const auto& [name, value] : parameters)
        ParameterAccess::setPlainValue (ParameterAccess::require (*plugin.instance, name), value);

    juce::MidiMessageSequence sequence;
    for (const auto& event : events)
        sequence.addEvent (event.message, event.seconds);

    RenderSettings settings;
    settings.sampleRate = rate;
    settings.blockSize = blockSize;
    settings.seconds = seconds;
    return DecodedClickBank::monoToIdentify (OfflineRenderer::render (*plugin.instance, sequence, settings), maxLag);
}

// A case of a table, played through one of the two formats.
template <typename Case>
struct InFormat
{
    Bundle bundle;
    Case c;

    static std::vector<InFormat> all (const std::vector<Case>& cases)
    {
        std::vector<InFormat> result;
        for (const auto& bundle : { HostTestSupport::vst3Bundle, HostTestSupport::lv2Bundle })
            for (const auto& c : cases)
                result.push_back ({ bundle, c });
        return result;
    }

    static std::string name (const testing::TestParamInfo<InFormat>& info)
    {
        return std::string (info.param.bundle.format) + "_" + info.param.c.name;
    }
};

class SticksAndSources : public testing::TestWithParam<Bundle>
{
protected:
    std::vector<float> play (const std::map<juce::String, juce::String>& parameters, const std::vector<Timed>& events, double seconds)
    {
        return ::play (GetParam(), parameters, events, seconds);
    }
};

// Notes at two places and two velocities: each stick's clicks come from its own six instruments.
TEST_P (SticksAndSources, EachStickPlaysItsOwnClicks)
{
    for (const auto& [stick, name] : { std::pair { hardwood, "Hardwood" }, { steel, "Steel" }, { bamboo, "Bamboo" } })
    {
        SCOPED_TRACE (name);
        const auto audio = play ({ { "Stick", name } },
                                 { { 0.0, cc (1, 64) }, { 0.05, noteOn (100) }, { 0.1, noteOff() },
                                   { 0.3, cc (1, 127) }, { 0.5, noteOn (10) }, { 0.55, noteOff() } },
                                 0.7);
        expectClick (audio, sampleAt (0.05), { stick, 5, 19 }, "velocity 100 at the middle");
        expectClick (audio, sampleAt (0.5), { stick, 1, 36 }, "velocity 10 at the top");
    }
}

// The host moves Stick between two blocks, splitting its block there: a note on the last sample
// before the change plays Hardwood (and goes on sounding as Hardwood), one on the first sample after
// it plays Bamboo.
TEST_P (SticksAndSources, StickAutomatedWithinAHostBlockTakesEffectAtTheSplit)
{
    constexpr int split = 300;

    for (const auto noteAt : { split - 1, split })
    {
        SCOPED_TRACE (noteAt);
        auto plugin = HostTestSupport::load (GetParam(), rate, blockSize);
        auto& instance = *plugin.instance;
        ParameterAccess::setPlainValue (ParameterAccess::require (instance, "Room Level"), "0");
        OfflineRenderer::prepare (instance, rate, blockSize);

        juce::AudioBuffer<float> output (2, split + 4096);
        const auto processPart = [&] (int start, int length, int noteOffset)
        {
            juce::MidiBuffer midi;
            if (start == 0)
                midi.addEvent (cc (1, 64), 0);
            if (noteOffset >= 0)
                midi.addEvent (noteOn (100), noteOffset);

            juce::AudioBuffer<float> part (juce::jmax (2, instance.getTotalNumOutputChannels()), length);
            part.clear();
            instance.processBlock (part, midi);
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, part, c, 0, length);
        };

        processPart (0, split, noteAt < split ? noteAt : -1);
        ParameterAccess::setPlainValue (ParameterAccess::require (instance, "Stick"), "Bamboo");
        // The rest in blocks of the announced size: the host's buffers are no larger.
        for (int start = split; start < output.getNumSamples(); start += blockSize)
            processPart (start, juce::jmin (blockSize, output.getNumSamples() - start), start == split && noteAt >= split ? noteAt - split : -1);
        instance.releaseResources();

        expectClick (DecodedClickBank::monoToIdentify (output, maxLag), noteAt, { noteAt < split ? hardwood : bamboo, 5, 19 }, "the note by the split");
    }
}

struct PositionCase
{
    const char* name;
    const char* source;
    std::vector<Timed> events; // before 0.3 s, where a note plays the ridge under the stick
    int expectedSlot;
};

using PositionSourceTest = testing::TestWithParam<InFormat<PositionCase>>;

const std::vector<PositionCase> positionCases {
    { "wheelAlone", "Mod Wheel", { { 0.0, cc (1, 3) } }, 1 },
    { "wheelWithItsFinePart", "Mod Wheel", { { 0.0, cc (1, 3) }, { 0.01, cc (33, 127) } }, 2 },
    { "bendIgnoredByTheWheel", "Mod Wheel", { { 0.0, cc (1, 3) }, { 0.01, bend (16383) } }, 1 },
    { "bendBottom", "Pitch Bend", { { 0.0, bend (16383) }, { 0.1, bend (0) } }, 1 },
    { "bendCentre", "Pitch Bend", { { 0.0, bend (8192) } }, 19 },
    { "bendTop", "Pitch Bend", { { 0.0, bend (16383) } }, 36 },
    { "wheelIgnoredByTheBend", "Pitch Bend", { { 0.0, bend (0) }, { 0.01, cc (1, 127) }, { 0.02, cc (33, 100) } }, 1 },
};

TEST_P (PositionSourceTest, TheSourceSetsTheRidgeANotePlays)
{
    const auto& [bundle, c] = GetParam();
    auto events = c.events;
    events.push_back ({ 0.3, noteOn (100) });
    events.push_back ({ 0.35, noteOff() });
    const auto audio = play (bundle, { { "Position", c.source } }, events, 0.45);

    expectClick (audio, sampleAt (0.3), { hardwood, 5, c.expectedSlot }, c.name);
    const auto firstSound = DecodedClickBank::onsetFrom (audio, 0);
    EXPECT_GE (firstSound + DecodedClickBank::strikeLead, sampleAt (0.3)) << "a click before the note";
    EXPECT_LE (firstSound, sampleAt (0.3) + maxLag);
}

INSTANTIATE_TEST_SUITE_P (Sources, PositionSourceTest, testing::ValuesIn (InFormat<PositionCase>::all (positionCases)),
                          InFormat<PositionCase>::name);

// Under Hold Note, the stick placed below the second ridge's edge, the pressure source set, and then
// one slow step of the wheel over the edge: the click of that crossing shows the pressure.
struct PressureCase
{
    const char* name;
    const char* source;
    juce::MidiMessage event; // at 0.02 s
    int expectedPressure;
};

using PressureSourceTest = testing::TestWithParam<InFormat<PressureCase>>;

const std::vector<PressureCase> pressureCases {
    { "velocitySoft", "Velocity", noteOn (10), 1 },
    { "velocityHard", "Velocity", noteOn (127), 6 },
    { "aftertouchLightest", "Aftertouch", pressure (0), 1 },
    { "aftertouchMiddle", "Aftertouch", pressure (64), 4 },
    { "aftertouchHardest", "Aftertouch", pressure (127), 6 },
    { "breathLightest", "Breath", cc (2, 0), 1 },
    { "breathHardest", "Breath", cc (2, 127), 6 },
    { "expressionLow", "Expression", cc (11, 30), 2 },
    { "expressionHardest", "Expression", cc (11, 127), 6 },
};

TEST_P (PressureSourceTest, TheSourceSetsThePressureOfAScrapedClick)
{
    const auto& [bundle, c] = GetParam();
    std::vector<Timed> events { { 0.0, cc (1, 3) }, { 0.02, c.event }, { 0.3, cc (1, 4) } };
    if (c.event.isNoteOn())
        events.push_back ({ 0.05, noteOff() });
    const auto audio = play (bundle, { { "Hold Note", "1" }, { "Pressure", c.source } }, events, 0.5);

    const auto onset = DecodedClickBank::onsetFrom (audio, sampleAt (0.3));
    expectClick (audio, onset + DecodedClickBank::strikeLead - maxLag, { hardwood, c.expectedPressure, 2 }, c.name);
}

INSTANTIATE_TEST_SUITE_P (Sources, PressureSourceTest, testing::ValuesIn (InFormat<PressureCase>::all (pressureCases)),
                          InFormat<PressureCase>::name);

// The wheel with its fine part, channel pressure and breath arrive within one host block (the VST3
// host splits it at each controller): the note plays where the fine part put the stick, as hard as its
// velocity; the crossing after it presses as channel pressure says, and breath plays no part.
TEST_P (SticksAndSources, MixedSourcesInOneBlockEachTakeEffect)
{
    const auto block = sampleAt (0.1) / blockSize * blockSize;
    const auto at = [&] (int offset) { return (block + offset) / rate; };
    const auto audio = play ({ { "Pressure", "Aftertouch" } },
                             { { 0.0, cc (1, 3) },
                               { at (10), cc (1, 3) }, { at (11), cc (33, 127) }, { at (12), pressure (127) }, { at (13), cc (2, 0) },
                               { 0.3, noteOn (20) }, { 0.5, cc (1, 8) }, { 0.8, noteOff() } },
                             0.9);

    expectClick (audio, sampleAt (0.3), { hardwood, 1, 2 }, "the note");
    expectClick (audio, DecodedClickBank::onsetFrom (audio, sampleAt (0.5)) + DecodedClickBank::strikeLead - maxLag, { hardwood, 6, 3 }, "the crossing");
}

INSTANTIATE_TEST_SUITE_P (Formats, SticksAndSources, testing::Values (HostTestSupport::vst3Bundle, HostTestSupport::lv2Bundle),
                          [] (const auto& info) { return std::string (info.param.format); });
} // namespace
