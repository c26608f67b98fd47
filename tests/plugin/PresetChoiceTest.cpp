#include "ProcessorFixture.h"

#include <cstring>
#include <thread>
#include <vector>

#include "engine/KeyChart.h"
#include "support/AllocationCounter.h"
#include "engine/Presets.h"
#include "plugin/StateFormat.h"

using namespace wexla;

namespace
{
struct HostListener : juce::AudioProcessorListener
{
    std::vector<std::pair<int, float>> changes;
    int programChanges = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.push_back ({ index, value }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { programChanges += details.programChanged; }
};

using PresetChoice = ProcessorFixture;

// Choosing a preset sets every parameter to the preset's value, tells the host of each change and of
// the program's, and makes it the current program.
TEST_F (PresetChoice, SetsEveryParameterAndTellsTheHost)
{
    for (int p = Presets::count - 1; p >= 0; --p)
    {
        HostListener host;
        processor->addListener (&host);
        processor->setCurrentProgram (p);
        processor->removeListener (&host);

        const auto& preset = Presets::get (p);
        EXPECT_EQ (processor->getCurrentProgram(), p);
        EXPECT_EQ (host.programChanges, 1) << preset.name;
        ASSERT_EQ (host.changes.size(), (size_t) numParameters) << preset.name;
        for (int i = 0; i < numParameters; ++i)
        {
            EXPECT_EQ (host.changes[(size_t) i].first, i);
            EXPECT_FLOAT_EQ (host.changes[(size_t) i].second, preset.values[(size_t) i]) << preset.name << ", parameter " << i;
            EXPECT_FLOAT_EQ (processor->getParameterValue (i), preset.values[(size_t) i]) << preset.name << ", parameter " << i;
        }
    }
}

// A host that chooses a program from its audio thread (as a VST3 host may, in a block): there the
// choice allocates, locks and waits for nothing, and is heard and saved at once.
TEST_F (PresetChoice, AChoiceFromTheAudioThreadIsHeardAtOnceAndTakesNoLock)
{
    prepare();
    HostListener host;
    processor->addListener (&host);
    size_t allocations = 1, locks = 1, waits = 1;
    std::thread audio ([&]
    {
        block (64); // the host's audio thread plays before it chooses
        AllocationCounter::Scope counter;
        processor->setCurrentProgram (8);
        allocations = counter.count();
        locks = counter.locks();
        waits = counter.waits();
    });
    audio.join();
    EXPECT_EQ (allocations + locks + waits, 0u);
    processor->removeListener (&host);
    EXPECT_TRUE (host.changes.empty()) << "no listener is called from the audio thread";
    EXPECT_EQ (processor->getCurrentProgram(), 8);
    for (int i = 0; i < numParameters; ++i)
        EXPECT_FLOAT_EQ (processor->getParameterValue (i), Presets::get (8).values[(size_t) i]) << i;

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    const auto contents = StateFormat::read (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (contents.has_value());
    EXPECT_EQ (contents->preset, 8);
    EXPECT_EQ (contents->values[stickParameter], 0.0f);
    EXPECT_EQ (contents->values[positionSourceParameter], 1.0f); // Pitch Bend
    EXPECT_EQ (contents->values[holdNoteParameter], 1.0f);
}

float peakOfBlocks (ProcessorFixture& f, int blocks)
{
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
        peak = std::max (peak, f.block (512).getMagnitude (0, 512));
    return peak;
}

// A rhythm held while a preset is chosen stops with its stroke: nothing plays on from the last preset,
// even when the new one also plays the keys, and the next key plays again.
TEST_F (PresetChoice, StopsTheKeysStrokesLeavingNothingHanging)
{
    prepare();
    processor->setCurrentProgram (4); // a rhythm preset
    midi.addEvent (juce::MidiMessage::noteOn (1, KeyChart::rhythmKey (3), (juce::uint8) 100), 0);
    ASSERT_GT (peakOfBlocks (*this, 20), 0.01f);

    processor->setCurrentProgram (5); // another, the rhythm key still held
    peakOfBlocks (*this, 200);        // what sounded rings out
    EXPECT_LT (peakOfBlocks (*this, 20), 1.0e-4f);

    midi.addEvent (juce::MidiMessage::noteOn (1, KeyChart::shortGuiroKey, (juce::uint8) 100), 0);
    EXPECT_GT (peakOfBlocks (*this, 20), 0.01f);
}

// A preset chosen and then a parameter moved: a saved session restores what was heard and the
// preset's index, and the host's program change back to that index keeps the edit.
TEST_F (PresetChoice, ASavedSessionRestoresTheEditAfterThePreset)
{
    processor->setCurrentProgram (9);
    setParameter (roomLevelParameter, 0.8f);
    setParameter (swingParameter, 0.3f);
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    auto other = std::make_unique<WexlaProcessor>();
    other->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (other->getCurrentProgram(), 9);
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (other->getParameterValue (i), processor->getParameterValue (i)) << i;
}

// The preset's index comes back only from a blob of its version that holds an index of a preset;
// anything else shows the first preset.
TEST_F (PresetChoice, TheIndexComesBackOnlyWhenItIsAPresets)
{
    const auto withPreset = [] (float index, uint8_t version = 0x05, size_t size = StateFormat::blobSize)
    {
        juce::MemoryBlock b;
        StateFormat::append (b, StateFormat::defaultValues(), 1.0f);
        std::memcpy (static_cast<char*> (b.getData()) + StateFormat::presetOffset, &index, 4);
        static_cast<uint8_t*> (b.getData())[32] = version;
        b.setSize (size);
        return b;
    };

    const struct
    {
        const char* what;
        juce::MemoryBlock blob;
        int preset;
    } cases[] = {
        { "the sixth", withPreset (5.0f), 5 },
        { "the last", withPreset ((float) (Presets::count - 1)), Presets::count - 1 },
        { "beyond the last", withPreset ((float) Presets::count), 0 },
        { "below the first", withPreset (-1.0f), 0 },
        { "between two", withPreset (2.5f), 0 },
        { "not a number", withPreset (std::nanf ("")), 0 },
        { "cut before it", withPreset (5.0f, 0x05, StateFormat::blobSize - 2), 0 },
        { "the version before the presets, with bytes after it", withPreset (5.0f, 0x04), 0 },
    };

    for (const auto& c : cases)
    {
        processor->setCurrentProgram (7);
        processor->setStateInformation (c.blob.getData(), (int) c.blob.getSize());
        EXPECT_EQ (processor->getCurrentProgram(), c.preset) << c.what;
    }
}
} // namespace
