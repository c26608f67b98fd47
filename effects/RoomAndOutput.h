#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "../common/BlockSize.h"
#include "../common/LinearRamp.h"
#include "../common/PlaybackSetup.h"
#include "PartitionedConvolver.h"

namespace wexla
{
// The room path and the output stage. The block copy fills the two room buffers with the uncompressed
// mix; process() convolves them in place with the room response and mixes them into the dry output:
// out = (dry + room · roomGain) · outputGain, both gains ramped per block.
class RoomAndOutput
{
public:
    // A stereo WAV response; the bytes must outlive this object. Until prepare() the room passes its
    // input through; so does it for bytes that are no audio file.
    RoomAndOutput (const void* impulseResponseWav, size_t numBytes);

    // Message thread or audio thread while stopped: takes the response for the rate and block size from
    // the process's kernels (ConvolutionKernel::forRoom), building it if no other room has, and
    // allocates this room's convolution state.
    void prepare (const PlaybackSetup& setup);

    // Forgets the room's tail and stands the levels at their targets.
    void reset() noexcept;

    // Stands both levels at these values at once, without a ramp (after prepare()).
    void startLevelsAt (float outputLevel, float roomLevel) noexcept;

    // Once per block, before process(): a changed level ramps over exactly numSamples samples. Levels
    // are 0 to 1, as the instrument's Parameters keep them, here and in prepare().
    void setBlockParameters (int numSamples, float outputLevel, float roomLevel) noexcept;

    // Channel 0 is left, 1 right; maxBlockSize samples each.
    float* getRoomBuffer (int channel) noexcept { return roomBuffers.getWritePointer (channel & 1); }

    void process (float* outLeft, float* outRight, int numSamples) noexcept;

    // On by default; off, the room works through silence as through sound (for comparing the two).
    void setSleepAllowed (bool allowed) noexcept { convolution.setSleepAllowed (allowed); }

    // True when a block of silent room input would add nothing and change no level: the convolution
    // sleeps and both levels stand still.
    bool isAsleep() const noexcept;

    // While asleep, the same as filling the room buffers with silence and calling process() with every
    // dry sample equal to dryLeft and dryRight: the output is two constants.
    void processSilence (float* outLeft, float* outRight, int numSamples, float dryLeft, float dryRight) noexcept;

    // How long the room rings after a click (RoomResponse::ringSeconds), measured when it is made.
    double getRingSeconds() const noexcept { return ringSeconds; }

    // True while the room's input has been silent long enough that the convolution rests.
    bool isConvolutionSleeping() const noexcept { return convolution.isSleeping(); }

private:
    const void* responseWav;
    size_t responseBytes;
    double ringSeconds = 0.0;
    PartitionedConvolver convolution;
    juce::AudioBuffer<float> roomBuffers { 2, maxBlockSize };
    LinearRamp outputGain, roomGain;

    JUCE_DECLARE_NON_COPYABLE (RoomAndOutput)
};
} // namespace wexla
