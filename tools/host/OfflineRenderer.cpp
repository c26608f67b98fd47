/*
 * prepare fixes a stereo main output and readies the plug-in. render then walks the length that
 * lengthInSeconds gives, block by block: it feeds each block the events that fall inside it, moves
 * the song play head, and copies the first two channels into one output buffer. At the end it
 * releases the plug-in. passOnParameterChanges is render over one empty block.
 */
#include "OfflineRenderer.h"

#include <cmath>

#include "HostError.h"

namespace OfflineRenderer
{
void prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize, bool nonRealtime)
{
    auto layout = instance.getBusesLayout();
    if (layout.outputBuses.isEmpty())
        throw HostError (instance.getName() + " has no audio output");

    // Every output bus but the first is disabled, so the plug-in's whole output fits the two
    // channels copied out below.
    for (int bus = 0; bus < layout.outputBuses.size(); ++bus)
        layout.outputBuses.getReference (bus) = bus == 0 ? juce::AudioChannelSet::stereo()
                                                         : juce::AudioChannelSet::disabled();

    // Some plug-ins name their pair of outputs otherwise (two discrete channels): a main output of
    // two channels of their own plays as stereo.
    if (! instance.setBusesLayout (layout) && instance.getBusesLayout().getMainOutputChannels() != 2)
        throw HostError (instance.getName() + " refuses a stereo output");

    instance.setNonRealtime (nonRealtime);
    instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);
}

double lengthInSeconds (const juce::MidiMessageSequence& sequence, const RenderSettings& settings)
{
    if (settings.seconds > 0.0)
        return settings.seconds;

    // An empty sequence renders only the tail; a sequence ending at 8 s renders 9 s.
    return (sequence.getNumEvents() > 0 ? sequence.getEndTime() : 0.0) + tailSeconds;
}

bool controllersNeedOwnBlocks (const juce::AudioPluginInstance& instance)
{
    return instance.getPluginDescription().pluginFormatName == "VST3";
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance,
                                 const juce::MidiMessageSequence& sequence,
                                 const RenderSettings& settings,
                                 const std::function<void (double)>& progress)
{
    jassert (settings.sampleRate > 0.0 && settings.blockSize > 0);

    prepare (instance, settings.sampleRate, settings.blockSize);

    const auto splitAtControllers = settings.controllersStartBlocks || controllersNeedOwnBlocks (instance);
    const auto totalSamples = (juce::int64) std::llround (lengthInSeconds (sequence, settings) * settings.sampleRate);
    // The block buffer has room for every input and output channel, and at least two, because
    // processBlock works in place on it.
    const auto channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels(), 2);

    juce::AudioBuffer<float> output (2, (int) totalSamples);
    juce::AudioBuffer<float> block (channels, settings.blockSize);
    juce::MidiBuffer midi;

    // The instance keeps the play head only while it renders.
    SongPlayHead playHead (settings.song, settings.sampleRate);
    instance.setPlayHead (settings.song.given ? &playHead : nullptr);

    const auto numEvents = sequence.getNumEvents();
    const auto sampleOf = [&] (int index)
    {
        const auto time = sequence.getEventPointer (index)->message.getTimeStamp();
        // Timestamps before zero land at sample 0.
        return juce::jmax ((juce::int64) 0, (juce::int64) std::llround (time * settings.sampleRate));
    };

    int nextEvent = 0;
    for (juce::int64 start = 0; start < totalSamples;)
    {
        auto end = juce::jmin (start + settings.blockSize, totalSamples);

        midi.clear();
        // Events are taken in sequence order and nextEvent carries over between blocks, so each
        // event is passed once, in the block that contains its sample.
        for (; nextEvent < numEvents; ++nextEvent)
        {
            const auto sample = sampleOf (nextEvent);
            if (sample >= end)
                break;

            const auto& message = sequence.getEventPointer (nextEvent)->message;
            // Pitch bend and channel pressure travel as controllers too.
            const auto isControl = message.isController() || message.isPitchWheel() || message.isChannelPressure();
            // A controller later than the block's start ends the block just before it, so the
            // controller opens the next block at offset 0. At 512 samples a block, a controller at
            // sample 700 cuts the block starting at 512 down to 188 samples. A controller exactly
            // at the start goes into the block, which keeps every block at least one sample long.
            if (splitAtControllers && isControl && sample > start)
            {
                end = sample;
                break;
            }

            midi.addEvent (message, (int) (sample - start));
        }

        const auto length = (int) (end - start);
        // setSize keeps the allocation for shorter blocks, and clear gives the plug-in silent
        // input.
        block.setSize (channels, length, false, false, true);
        block.clear();
        playHead.moveTo (start);
        instance.processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, (int) start, block, juce::jmin (channel, channels - 1), 0, length);

        start = end;
        if (progress)
            progress ((double) start / (double) totalSamples);
    }

    instance.releaseResources();
    instance.setPlayHead (nullptr);
    return output;
}

void passOnParameterChanges (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
{
    RenderSettings oneBlock;
    oneBlock.sampleRate = sampleRate;
    oneBlock.blockSize = blockSize;
    // One block's worth of seconds, so totalSamples comes out as blockSize: 512 / 48000 s gives
    // 512 samples.
    oneBlock.seconds = blockSize / sampleRate;
    render (instance, {}, oneBlock);
}

int countNonFinite (const juce::AudioBuffer<float>& buffer)
{
    int count = 0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            count += std::isfinite (samples[i]) ? 0 : 1;
    }

    return count;
}
} // namespace OfflineRenderer
