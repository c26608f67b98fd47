/*
 * Hosts the instrument as a plug-in with one stereo output and one parameter per kParameterInfo
 * entry, each ranging 0 to 1, so a normalised value equals its plain one. prepareToPlay and every
 * block copy the current parameter values into the instrument before it prepares or renders. The
 * state goes through StateFormat. Loading it sets each parameter, telling the host, then
 * broadcasts a change for any editor listening.
 */
#include "TavrelAudioProcessor.h"

#include "StateFormat.h"
#include "editor/TavrelAudioProcessorEditor.h"

TavrelAudioProcessor::TavrelAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // Parameters are added in kParameterInfo's order, and getParameterValue looks them up by
    // position. Each entry's index must therefore equal its place in the list.
    for (const auto& info : kParameterInfo)
    {
        // LV2 names a parameter after its ID in the plug-in's manifest, where a name cannot start
        // with a digit: "0" to "3" would all become "_", one parameter for four. The LV2 build
        // therefore prefixes them; every other format keeps the plain index that projects store.
        const auto id = (wrapperType == wrapperType_LV2 ? "param" : "") + juce::String (info.index);
        // Each ID carries version 1, and the range is the whole 0 to 1, so the default is given
        // already normalised.
        addParameter (new juce::AudioParameterFloat (juce::ParameterID { id, 1 },
                                                     info.name,
                                                     juce::NormalisableRange<float> (0.0f, 1.0f),
                                                     info.normalisedDefault()));
    }
}

TavrelAudioProcessor::~TavrelAudioProcessor() = default;

const juce::String TavrelAudioProcessor::getName() const { return "Wexla"; }

void TavrelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    instrument.setParameters (currentParameters());
    instrument.prepare (sampleRate, samplesPerBlock);
}

void TavrelAudioProcessor::releaseResources() {}

void TavrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    // Only a stereo layout is accepted, but a host may still hand other channels: they stay silent.
    for (int channel = 2; channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    instrument.setParameters (currentParameters());
    // A channel the buffer lacks is passed as a null pointer. With one channel, the right side
    // gets nullptr.
    instrument.process (midi,
                        numChannels > 0 ? buffer.getWritePointer (0) : nullptr,
                        numChannels > 1 ? buffer.getWritePointer (1) : nullptr,
                        numSamples);
}

double TavrelAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TavrelAudioProcessor::acceptsMidi() const { return true; }
bool TavrelAudioProcessor::producesMidi() const { return false; }
bool TavrelAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* TavrelAudioProcessor::createEditor() { return new TavrelAudioProcessorEditor (*this); }
bool TavrelAudioProcessor::hasEditor() const { return true; }

int TavrelAudioProcessor::getNumPrograms() { return 1; }
int TavrelAudioProcessor::getCurrentProgram() { return 0; }
void TavrelAudioProcessor::setCurrentProgram (int) {}
const juce::String TavrelAudioProcessor::getProgramName (int) { return {}; }
void TavrelAudioProcessor::changeProgramName (int, const juce::String&) {}

float TavrelAudioProcessor::getParameterValue (int index) const
{
    // The index must lie from 0 to numParameters - 1. No bounds check is made here.
    return getParameters()[index]->getValue();
}

Parameters TavrelAudioProcessor::currentParameters() const
{
    Parameters::Values values;
    for (int i = 0; i < numParameters; ++i)
        values[(size_t) i] = getParameterValue (i);

    return Parameters::fromValues (values);
}

void TavrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StateFormat::Values values;
    for (int i = 0; i < numParameters; ++i)
        values[(size_t) i] = getParameterValue (i);

    StateFormat::append (destData, values);
}

void TavrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto values = StateFormat::read (data, sizeInBytes);
    if (! values)
        return;

    for (int i = 0; i < numParameters; ++i)
    {
        // Each value goes through clampParameterValue before it is set. Setting with notification
        // lets the host record the loaded values as parameter changes.
        setParameterNotifyingHost (i, clampParameterValue ((*values)[(size_t) i]));
    }

    // Only reaches anyone while an editor listens; the editor re-reads the parameters.
    sendChangeMessage();
}

bool TavrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only a main output that is exactly stereo is accepted. A layout with no output bus is
    // refused before the main bus is read.
    return layouts.outputBuses.size() > 0 && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The framework's format wrappers call this to create each instance.
    return new TavrelAudioProcessor();
}
