/*
 * Checks what the Wexla processor shows a host: its identity, MIDI and channel flags, program
 * list, reported tail, parameters with their ids, names, defaults, ranges and texts, the bus
 * layouts it takes, and where Hold Note switches on. Most tests use the fixture's heap-held
 * processor and play blocks only where a value must reach the instrument or a sound must be
 * measured. The LV2 test builds its own processor, with the wrapper type set before construction
 * and reset afterwards.
 */
#include "ProcessorFixture.h"
#include "engine/Presets.h"

#include "plugin/ChoiceParameter.h"

using namespace wexla;

namespace
{
using ShellTest = ProcessorFixture;

TEST_F (ShellTest, ReportsItsIdentityMidiAndItsNamedProgram)
{
    EXPECT_EQ (processor->getName(), "Wexla");
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");

    // The presets' own names stay; an index outside them changes nothing.
    EXPECT_EQ (processor->getNumPrograms(), Presets::count);
    // Presets::count is one past the last index and -1 is below the first; both are expected to
    // leave program 0 current, and renaming program 0 is expected to keep its preset name.
    processor->setCurrentProgram (Presets::count);
    processor->setCurrentProgram (-1);
    processor->changeProgramName (0, "Renamed");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default");
    // A program index past the presets is expected to give an empty name rather than fail.
    EXPECT_EQ (processor->getProgramName (Presets::count), "");
}

// The tail a host is told covers the room's ring after the last click, and no more than that ring.
TEST_F (ShellTest, ReportsTheTailTheRoomReallyHas)
{
    const auto tail = processor->getTailLengthSeconds();
    ASSERT_GT (tail, 0.1);
    ASSERT_LT (tail, 5.0);

    // The room at full level and compression at zero set the conditions the ring is measured in.
    setParameter (wexla::roomLevelParameter, 1.0f);
    setParameter (wexla::compressionParameter, 0.0f);
    const double rate = 48000.0;
    prepare (rate, 512);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);

    // The level, relative to the loudest, of each block from the note on.
    std::vector<float> levels;
    float loudest = 0.0f;
    // Plays for twice the reported tail: a 1.0 s tail at 48000 Hz gives 2 × 1.0 × 48000 / 512 =
    // 187.5, truncated to 187 blocks.
    for (int i = 0; i < (int) (2.0 * tail * rate / 512); ++i)
    {
        const auto out = block (512);
        levels.push_back (out.getMagnitude (0, 0, 512));
        loudest = std::max (loudest, levels.back());
    }

    // Turns a time into the index of the block holding it, truncating: 0.5 s at 48000 Hz is
    // 46.875, so block 46.
    const auto blockAt = [&] (double seconds) { return (size_t) (seconds * rate / 512); };
    // 0.001 of the loudest block is 60 dB down; some block from halfway through the tail onwards
    // must still be above it.
    EXPECT_GT (*std::max_element (levels.begin() + (long) blockAt (0.5 * tail), levels.end()), loudest * 0.001f)
        << "still ringing halfway through the tail";
    // Starts one block past the tail's block, because that block, found by truncating, may still
    // lie partly inside the tail.
    EXPECT_LT (*std::max_element (levels.begin() + (long) blockAt (tail) + 1, levels.end()), loudest * 0.001f)
        << "within 60 dB of silence once the tail is over";
}

TEST_F (ShellTest, HasItsParametersWithTheirIdsNamesAndDefaults)
{
    // A continuous parameter's range is that of its plain value (a percentage shows in percent).
    struct Expected { const char* id; const char* name; float value; juce::StringArray choices; float top = 1.0f; float bottom = 0.0f; };
    // Ids are the parameters' indices as text; the continuous ones give their plain ranges, so
    // Swing runs from 50 to 75 and Humanize from 0 to 100, while the others keep 0 to 1.
    const Expected expected[] = { { "0", "Compression", 0.25f, {} }, { "1", "Room Level", 0.5f, {} },
                                  { "2", "Output Level", 0.5f, {} }, { "3", "Hold Note", 0.0f, {} },
                                  { "4", "Stick", 0.0f, { "Hardwood", "Steel", "Bamboo" } },
                                  { "5", "Position", 0.0f, { "Mod Wheel", "Pitch Bend" } },
                                  { "6", "Pressure", 0.0f, { "Speed", "Velocity", "Aftertouch", "Breath", "Expression" } },
                                  { "7", "Keys", 0.0f, { "Click", "Scrape" } },
                                  { "8", "Swing", 0.0f, {}, 75.0f, 50.0f },
                                  { "9", "Humanize", 0.0f, {}, 100.0f },
                                  { "10", "Swing Grid", 0.0f, { "Sixteenths", "Eighths" } } };

    const auto& parameters = processor->getParameters();
    ASSERT_EQ (parameters.size(), (int) std::size (expected));
    for (int i = 0; i < parameters.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), expected[i].id);
        EXPECT_EQ (p->getName (100), expected[i].name);
        EXPECT_FLOAT_EQ (parameters[i]->getValue(), expected[i].value);
        EXPECT_FLOAT_EQ (parameters[i]->getDefaultValue(), expected[i].value);
        EXPECT_TRUE (p->isAutomatable());

        // A choice parameter is checked on its labels and steps; any other parameter must be a
        // float parameter with no choices.
        if (auto* choice = dynamic_cast<ChoiceParameter*> (p))
        {
            EXPECT_EQ (choice->choices, expected[i].choices);
            EXPECT_TRUE (choice->isDiscrete());
            EXPECT_EQ (choice->getNumSteps(), expected[i].choices.size());
            for (int c = 0; c < expected[i].choices.size(); ++c)
            {
                // Choice c sits at c / (n − 1) of the normalised range: with three sticks,
                // Hardwood is 0, Steel 0.5 and Bamboo 1.
                const auto normalised = (float) c / (float) (expected[i].choices.size() - 1);
                EXPECT_EQ (parameters[i]->getText (normalised, 100), expected[i].choices[c]);
                EXPECT_EQ (parameters[i]->getValueForText (expected[i].choices[c]), normalised);
            }
        }
        else
        {
            auto* continuous = dynamic_cast<juce::AudioParameterFloat*> (p);
            ASSERT_NE (continuous, nullptr);
            EXPECT_TRUE (expected[i].choices.isEmpty());
            EXPECT_EQ (continuous->range.start, expected[i].bottom);
            EXPECT_EQ (continuous->range.end, expected[i].top);
        }
    }
}

// Hosts show the feel in percent: the value in the parameter's own text and the unit as its label.
TEST_F (ShellTest, SwingAndHumanizeShowInPercent)
{
    auto* swing = processor->getParameters()[swingParameter];
    auto* humanize = processor->getParameters()[humanizeParameter];
    // Swing's range is 25 wide from 50, so 16.7 / 25 normalised is 50 + 16.7, shown as 66.7 with
    // one decimal.
    EXPECT_EQ (swing->getText (16.7f / 25.0f, 100), "66.7");
    EXPECT_EQ (swing->getLabel(), "%");
    EXPECT_EQ (humanize->getText (0.5f, 100), "50.0");
    // "75" is the top of Swing's range, so it reads back as a normalised 1.
    EXPECT_NEAR (swing->getValueForText ("75"), 1.0f, 1.0e-6f);
}

TEST_F (ShellTest, AcceptsOnlyAStereoOutput)
{
    using Set = juce::AudioChannelSet;
    struct Case { const char* name; juce::Array<Set> outputs; bool supported; };
    const Case cases[] = { { "stereo", { Set::stereo() }, true },
                           { "mono", { Set::mono() }, false },
                           { "5.1", { Set::create5point1() }, false },
                           { "no output", {}, false } };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        // Only the output buses are set; the input buses stay empty, matching a processor with no
        // inputs.
        layout.outputBuses = c.outputs;
        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.supported) << c.name;
    }
}

TEST_F (ShellTest, HoldNoteIsOnlyAboveOneHalf)
{
    prepare();
    // Exactly one half is expected to leave Hold Note off; each value is followed by a short block
    // before the instrument is read, so the processor has had a block in which to take it.
    setParameter (holdNoteParameter, 0.5f);
    block (16);
    EXPECT_FALSE (processor->getInstrument().isHoldNoteOn());

    setParameter (holdNoteParameter, 0.50001f);
    block (16);
    EXPECT_TRUE (processor->getInstrument().isHoldNoteOn());
}
} // namespace

namespace
{
TEST (ProcessorParameterIds, TheLv2BuildGivesEveryParameterANameOfItsOwn)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The wrapper type is read when a processor is built, so it is set before this one and put
    // back to undefined afterwards, leaving later processors with their usual ids.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    auto lv2 = std::make_unique<WexlaProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    juce::StringArray ids;
    for (auto* p : lv2->getParameters())
        ids.add (dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->getParameterID());
    EXPECT_EQ (ids, juce::StringArray ({ "param0", "param1", "param2", "param3", "param4", "param5", "param6", "param7",
                                                    "param8", "param9", "param10" }));
}
} // namespace
