/*
 * Builds the instrument's parts and runs them for each block of audio. process() splits a host
 * block into slices of at most maxBlockSize samples. Each slice takes the current parameters, lets
 * the performance read its MIDI events and trigger the sampler, then renders the sampler and rasp
 * layer into the output. A copy of that mix feeds the room before the compressor works on the dry
 * channels. When every part rests and no rasp is driven, the slice takes a cheaper silence path
 * instead.
 */
#include "Instrument.h"

#include <algorithm>

#include "BinaryData.h"
#include "ClickBank.h"

namespace wexla
{
Instrument::Instrument() : Instrument (Options {}) {}

Instrument::Instrument (Options options)
    : room (BinaryData::room_wav, (size_t) BinaryData::room_wavSize),
      spareChannels (new float[(size_t) maxBlockSize * 2])
{
    sampler.useBank (ClickBank::embedded());
    compressor.setRestAllowed (options.sleepAllowed);
    room.setSleepAllowed (options.sleepAllowed);
}

Instrument::~Instrument() = default;

void Instrument::prepare (const PlaybackSetup& setup)
{
    // Slices never exceed maxBlockSize, so the parts are prepared for at most that many samples. A
    // host that announces 0 is treated as announcing 1.
    const PlaybackSetup safe { setup.sampleRate, std::clamp (setup.maximumBlockSize, 1, maxBlockSize) };
    room.prepare (safe);
    room.startLevelsAt (parameters.outputLevel, parameters.roomLevel);
    performance.prepare (safe);
    sampler.prepare (safe);
    rasp.prepare (safe);
    // The first block compresses as much as every later one: the amount starts at the parameter's.
    compressor.setCompression (parameters.compression);
    compressor.prepare (safe);
}

void Instrument::reset() noexcept
{
    room.reset();
    performance.reset();
    sampler.reset();
    rasp.reset();
    compressor.reset();
}

void Instrument::process (const juce::MidiBuffer& midi, StereoOutput output, int numSamples,
                          const HostTransport& transport) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    numSamples = std::max (numSamples, 0);
    performance.setKeyMode (parameters.keys);
    performance.setTransport (transport, numSamples);

    // Long blocks run as consecutive slices; a block of 0 samples is one empty slice.
    for (int start = 0; start < numSamples || start == 0; start += maxBlockSize)
    {
        // With numSamples = maxBlockSize + 10, this gives a full slice at 0 and then 10 samples at
        // maxBlockSize. With numSamples = 0 it gives one slice of length 0.
        const auto length = std::min (maxBlockSize, numSamples - start);
        // Only the caller's buffers are offset by start; the spare channels are scratch space that
        // every slice overwrites from its beginning.
        processSlice (midi, start,
                      { output.left != nullptr ? output.left + start : spareChannels.get(),
                        output.right != nullptr ? output.right + start : spareChannels.get() + maxBlockSize },
                      length);

        if (numSamples == 0)
            break;
    }
}

void Instrument::processSlice (const juce::MidiBuffer& midi, int firstSample, StereoOutput output, int numSamples) noexcept
{
    auto* const left = output.left;
    auto* const right = output.right;

    room.setBlockParameters (numSamples, parameters.outputLevel, parameters.roomLevel);
    compressor.setCompression (parameters.compression);
    performance.setHoldNote (parameters.holdNote);
    performance.setStick (parameters.stick);
    rasp.setStick ((int) parameters.stick);
    performance.setPositionSource (parameters.positionSource);
    performance.setPressureSource (parameters.pressureSource);
    performance.setStrokeFeel ({ parameters.swing, parameters.swingGrid, parameters.humanize });

    performance.scanEvents (midi, firstSample, numSamples);
    // Gestures are taken only in the first slice, so they all land at the block's first sample
    // however many slices follow.
    if (firstSample == 0)
        performance.takeHandGestures (handGestures, numSamples);
    performance.process (sampler, numSamples);

    // A rasp drive still needs rendering even when every part rests, so it keeps the slice off the
    // silence path.
    if (isAsleep() && performance.getRaspDrive() == nullptr)
    {
        // Everything asleep: the block is the resting compressor's output through the output stage.
        room.processSilence (left, right, numSamples, compressor.restingOutput (0), compressor.restingOutput (1));
        return;
    }

    // The room is fed the uncompressed mix; the dry path is compressed in the output channels.
    auto* roomLeft = room.getRoomBuffer (0);
    auto* roomRight = room.getRoomBuffer (1);

    sampler.process (left, right, numSamples);
    rasp.process (performance.getRaspDrive(), left, right, numSamples);
    // This copy must come before compressor.process, which rewrites left and right in place.
    std::copy_n (left, numSamples, roomLeft);
    std::copy_n (right, numSamples, roomRight);

    compressor.process (left, right, numSamples);
    room.process (left, right, numSamples);
}

int Instrument::getNumSoundingVoices() const noexcept
{
    return sampler.getNumSoundingVoices();
}

bool Instrument::isAsleep() const noexcept
{
    return ! sampler.hasSoundingVoices() && rasp.isSilent() && compressor.restsThroughSilence() && room.isAsleep();
}
} // namespace wexla

namespace wexla
{
double Instrument::getTailSeconds() const noexcept
{
    return room.getRingSeconds() + sampler.getLongestTakeSeconds();
}
} // namespace wexla
