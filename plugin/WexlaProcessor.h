#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "../engine/Instrument.h"
#include "../engine/Parameters.h"
#include "../editor/WindowZoom.h"

namespace wexla
{
// The plug-in instance the host creates: identity, buses, the parameters (kParameterInfo), the
// programs (Presets) and the saved state, over the instrument that makes the sound.
class WexlaProcessor : public juce::AudioProcessor,
                             public juce::ChangeBroadcaster
{
public:
    WexlaProcessor();
    ~WexlaProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void reset() override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The normalised value (0 to 1) of the parameter at index (ParameterIndex).
    float getParameterValue (int index) const;

    // What the editor shows, read on the message thread.
    const Instrument& getInstrument() const noexcept { return instrument; }

    // The window's mouse and keys, from the message thread; played at the start of the next block.
    bool pushHandGesture (HandGesture gesture) noexcept { return instrument.pushHandGesture (gesture); }

    // The window's size as a factor of its design (WindowZoom), kept with the saved state.
    float getWindowZoom() const noexcept { return windowZoom.load(); }
    void setWindowZoom (float zoom) noexcept;

private:
    Parameters currentParameters() const;

    // Sets every parameter to the values, telling the host of each unless asked not to (on the
    // audio thread: the plain set allocates and locks nothing).
    void setParameterValues (const Parameters::Values& values, bool notifyHost = true);

    Instrument instrument;
    std::atomic<int> currentProgram { 0 };
    // Set when a preset is chosen: the next block stops the keys' strokes and rhythms, so that none
    // plays on from the last preset.
    std::atomic<bool> presetChosen { false };
    std::atomic<juce::Thread::ThreadID> audioThread { nullptr }; // the thread of the last block
    std::atomic<float> windowZoom { WindowZoom::normal };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WexlaProcessor)
};
} // namespace wexla
