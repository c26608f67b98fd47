// The empty plug-in behind the bench's floor: four float parameters, a stereo output, MIDI in, an
// empty window, and a processBlock that only clears its output. Anything it costs is the framework's.
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// A fixed 400 by 300 window painted black, with no components.
class FloorEditor : public juce::AudioProcessorEditor
{
public:
    explicit FloorEditor (juce::AudioProcessor& owner) : AudioProcessorEditor (owner)
    {
        setSize (400, 300);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

// A processor with one stereo output bus and no input bus.
class FloorProcessor : public juce::AudioProcessor
{
public:
    // The stereo output bus is enabled by default.
    FloorProcessor()
        : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        // As many parameters, with the same IDs, ranges and names, as Wexla's.
        const char* names[] = { "Compression", "Room Level", "Output Level", "Hold Note" };
        // The parameters get the IDs "0" to "3" at version 1, each with a range of 0 to 1 and a
        // default of 0.5.
        for (int index = 0; index < 4; ++index)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID { juce::String (index), 1 }, names[index],
                                                         juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    }

    const juce::String getName() const override { return "WexlaFloor"; }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    using AudioProcessor::processBlock;
    // Silences the output and ignores the incoming MIDI. The using declaration above keeps the
    // base class's other processBlock overloads visible beside this override.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.clear(); }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    // Returns a new editor on each call, which the host then owns.
    juce::AudioProcessorEditor* createEditor() override { return new FloorEditor (*this); }
    bool hasEditor() const override { return true; }

    // A single program; changing or renaming programs does nothing.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    // Saves no state and ignores any state the host restores.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Accepts only layouts whose main output is stereo.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloorProcessor)
};
} // namespace

// The entry point the plug-in wrappers call to create each instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new FloorProcessor();
}
