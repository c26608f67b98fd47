#include "Instrument.h"

#include <algorithm>

#include "BinaryData.h"

namespace wexla
{
Instrument::Instrument() : Instrument (Options {}) {}

Instrument::Instrument (Options options)
    : archive (BinaryData::samples_zmub, (size_t) BinaryData::samples_zmubSize),
      room (BinaryData::room_wav, (size_t) BinaryData::room_wavSize),
      spareChannels (new float[(size_t) maxBlockSize * 2])
{
    loadClickBank (archive, sampler, bankGeometry);
    compressor.setRestAllowed (options.sleepAllowed);
    room.setSleepAllowed (options.sleepAllowed);
}

Instrument::~Instrument() = default;

void Instrument::prepare (double sampleRate, int maximumBlockSize)
{
    room.prepare (sampleRate, std::clamp (maximumBlockSize, 1, maxBlockSize), parameters.outputLevel, parameters.roomLevel);
    performance.prepare (sampleRate);
    sampler.setSampleRate ((float) sampleRate);
    sampler.stopAllVoices();
    compressor.prepare ((float) sampleRate);
}

void Instrument::process (const juce::MidiBuffer& midi, float* left, float* right, int numSamples,
                          const HostTransport& transport) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    numSamples = std::max (numSamples, 0);
    performance.setKeyMode (parameters.keys);
    performance.setTransport (transport, numSamples);

    // Long blocks run as consecutive slices; a block of 0 samples is one empty slice.
    for (int start = 0; start < numSamples || start == 0; start += maxBlockSize)
    {
        const auto length = std::min (maxBlockSize, numSamples - start);
        processSlice (midi, start,
                      left != nullptr ? left + start : spareChannels.get(),
                      right != nullptr ? right + start : spareChannels.get() + maxBlockSize,
                      length);

        if (numSamples == 0)
            break;
    }
}

void Instrument::processSlice (const juce::MidiBuffer& midi, int firstSample, float* left, float* right, int numSamples) noexcept
{
    room.setBlockParameters (numSamples, parameters.outputLevel, parameters.roomLevel);
    compressor.setCompression (parameters.compression);
    performance.setHoldNote (parameters.holdNote);
    performance.setStick (parameters.stick);
    performance.setPositionSource (parameters.positionSource);
    performance.setPressureSource (parameters.pressureSource);

    performance.scanEvents (midi, firstSample, numSamples);
    if (firstSample == 0)
        performance.takeHandGestures (handGestures, numSamples);
    performance.run (sampler, numSamples);

    if (isAsleep())
    {
        // Everything asleep: the block is the resting compressor's output through the output stage.
        room.processSilence (left, right, numSamples, compressor.restingOutput (0), compressor.restingOutput (1));
        return;
    }

    // The room is fed the uncompressed mix; the dry path is compressed in the output channels.
    auto* roomLeft = room.getRoomBuffer (0);
    auto* roomRight = room.getRoomBuffer (1);

    if (sampler.getVoiceListHead() == nullptr)
    {
        // No voice: the mix would be all zeros.
        for (auto* channel : { left, right, roomLeft, roomRight })
            std::fill_n (channel, numSamples, 0.0f);
    }
    else
    {
        sampler.renderBlock (numSamples);
        sampler.removeFinishedVoices();

        const auto* mix = sampler.getMixBuffer();
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = roomLeft[i] = mix[2 * i];
            right[i] = roomRight[i] = mix[2 * i + 1];
        }
    }

    compressor.processBlock (left, right, numSamples);
    room.process (left, right, numSamples);
}

int Instrument::getNumSoundingVoices() const noexcept
{
    int count = 0;
    for (auto* voice = sampler.getVoiceListHead(); voice != nullptr; voice = voice->next)
        count += voice->active ? 1 : 0;
    return count;
}

bool Instrument::isAsleep() const noexcept
{
    return sampler.getVoiceListHead() == nullptr && compressor.restsThroughSilence() && room.isAsleep();
}
} // namespace wexla
