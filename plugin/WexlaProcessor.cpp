#include "WexlaProcessor.h"

#include "ChoiceParameter.h"
#include "HostTransportReader.h"
#include "StateFormat.h"
#include "engine/Presets.h"
#include "editor/WexlaEditor.h"

namespace wexla
{
WexlaProcessor::WexlaProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    for (const auto& info : kParameterInfo)
    {
        // LV2 names a parameter after its ID in the plug-in's manifest, where a name cannot start
        // with a digit: "0" to "3" would all become "_", one parameter for four. The LV2 build
        // therefore prefixes them; every other format keeps the plain index that projects store.
        const auto id = (wrapperType == wrapperType_LV2 ? "param" : "") + juce::String (info.index);

        if (info.isChoice())
        {
            juce::StringArray choices;
            for (int i = 0; i < info.numChoices(); ++i)
                choices.add (info.choices[(size_t) i]);

            addParameter (new ChoiceParameter (juce::ParameterID { id, 1 }, info.name, choices, (int) info.defaultValue));
        }
        else if (info.unit != nullptr)
        {
            // Shown in its own unit (66.7, labelled %); hosts still store the normalised value.
            addParameter (new juce::AudioParameterFloat (
                juce::ParameterID { id, 1 }, info.name, juce::NormalisableRange<float> (info.minimum, info.maximum), info.defaultValue,
                juce::AudioParameterFloatAttributes()
                    .withLabel (info.unit)
                    .withStringFromValueFunction ([] (float value, int) { return juce::String (value, 1); })));
        }
        else
        {
            addParameter (new juce::AudioParameterFloat (juce::ParameterID { id, 1 },
                                                         info.name,
                                                         juce::NormalisableRange<float> (0.0f, 1.0f),
                                                         info.normalisedDefault()));
        }
    }
}

WexlaProcessor::~WexlaProcessor() = default;

const juce::String WexlaProcessor::getName() const { return "Wexla"; }

void WexlaProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    instrument.setParameters (currentParameters());
    instrument.prepare ({ sampleRate, samplesPerBlock });
}

void WexlaProcessor::releaseResources() {}

void WexlaProcessor::reset()
{
    instrument.reset();
}

void WexlaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    // Only a stereo layout is accepted, but a host may still hand other channels: they stay silent.
    for (int channel = 2; channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    audioThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    instrument.setParameters (currentParameters());
    if (presetChosen.exchange (false))
        instrument.stopKeyStrokes();
    instrument.process (midi,
                        { numChannels > 0 ? buffer.getWritePointer (0) : nullptr,
                          numChannels > 1 ? buffer.getWritePointer (1) : nullptr },
                        numSamples,
                        readHostTransport (getPlayHead()));
}

double WexlaProcessor::getTailLengthSeconds() const { return instrument.getTailSeconds(); }
bool WexlaProcessor::acceptsMidi() const { return true; }
bool WexlaProcessor::producesMidi() const { return false; }
bool WexlaProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* WexlaProcessor::createEditor() { return new WexlaEditor (*this); }
bool WexlaProcessor::hasEditor() const { return true; }

int WexlaProcessor::getNumPrograms() { return Presets::count; }
int WexlaProcessor::getCurrentProgram() { return currentProgram; }

void WexlaProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= Presets::count)
        return;

    currentProgram = index;

    // A VST3 host may choose a program from its audio thread (through the program-change parameter's
    // changes in a block), where nothing may lock or allocate: there the values are set at once,
    // quietly. The audio thread is recognised by the processor's own record of it, which takes no
    // lock. (The framework's VST3 wrapper keeps a plug-in's parameter changes from the host while it
    // hands it a program change in a block, so such a host reads the new values from the plug-in.)
    const auto onAudioThread = juce::Thread::getCurrentThreadId() == audioThread.load (std::memory_order_relaxed);
    setParameterValues (Presets::get (index).values, ! onAudioThread);
    presetChosen = true;
    if (onAudioThread)
        return;

    updateHostDisplay (ChangeDetails().withProgramChanged (true));
    if (juce::MessageManager::existsAndIsCurrentThread())
        sendChangeMessage();
}


const juce::String WexlaProcessor::getProgramName (int index)
{
    return index >= 0 && index < Presets::count ? Presets::get (index).name : "";
}

// The factory's programs keep their names.
void WexlaProcessor::changeProgramName (int, const juce::String&) {}

namespace
{
// The host is told the value a choice takes, not one between two choices.
float valueToSet (const ParameterInfo& info, const Parameters::Values& values)
{
    const auto normalised = clampParameterValue (values[(size_t) info.index]);
    return info.isChoice() ? (float) choiceIndex ((ParameterIndex) info.index, normalised) / (float) (info.numChoices() - 1)
                           : normalised;
}
} // namespace

void WexlaProcessor::setParameterValues (const Parameters::Values& values, bool notifyHost)
{
    for (const auto& info : kParameterInfo)
    {
        auto* parameter = getParameters()[info.index];
        if (notifyHost)
            parameter->setValueNotifyingHost (valueToSet (info, values));
        else
            parameter->setValue (valueToSet (info, values));
    }
}

float WexlaProcessor::getParameterValue (int index) const
{
    return getParameters()[index]->getValue();
}

Parameters WexlaProcessor::currentParameters() const
{
    Parameters::Values values;
    for (int i = 0; i < numParameters; ++i)
        values[(size_t) i] = getParameterValue (i);

    return Parameters::fromValues (values);
}

void WexlaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StateFormat::Values values;
    for (const auto& info : kParameterInfo)
        values[(size_t) info.index] = info.plainFromNormalised (getParameterValue (info.index));

    StateFormat::append (destData, values, windowZoom.load(), currentProgram.load());
}

void WexlaProcessor::setWindowZoom (float zoom) noexcept
{
    if (WindowZoom::isOffered (zoom))
        windowZoom = zoom;
}

void WexlaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto contents = StateFormat::read (data, sizeInBytes);
    if (! contents)
        return;

    Parameters::Values values;
    for (const auto& info : kParameterInfo)
        values[(size_t) info.index] = info.normalisedFromPlain (contents->values[(size_t) info.index]);
    setParameterValues (values);

    // A session saved before the window could zoom opens it at its normal size; one saved before the
    // presets were kept shows the first.
    windowZoom = contents->windowZoom.value_or (WindowZoom::normal);
    currentProgram = contents->preset.value_or (0);

    // Only reaches anyone while an editor listens; the editor re-reads the parameters and the zoom.
    sendChangeMessage();
}

bool WexlaProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.outputBuses.size() > 0 && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

} // namespace wexla

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new wexla::WexlaProcessor();
}
