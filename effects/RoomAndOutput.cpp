/*
 * Carries the room path and the output stage: the caller fills the room buffers, process() passes
 * each room sample through safeSample, convolves both channels in place with PartitionedConvolver,
 * and mixes them into the dry output through two LinearRamp gains. prepare() hands the convolver
 * its kernel. setBlockParameters() sets each block's gain ramps before process(), while reset()
 * and startLevelsAt() snap them. When isAsleep() holds, processSilence() gives the same constant
 * output without touching the room buffers.
 */
#include "RoomAndOutput.h"

#include <algorithm>
#include <cmath>

#include "EffectLimits.h"
#include "RoomResponse.h"

namespace wexla
{
namespace
{
    // Passed to snap() by reset() and startLevelsAt(); setBlockParameters() replaces the ramp
    // length on every block.
    constexpr int32_t preparedRampLength = 256;

    // Levels 0 to 1 become output gains 0 to 2 and room gains 0 to 4; a room level of 0.5, for
    // example, gives a room gain of 2.
    float outputGainFor (float outputLevel) noexcept { return 2.0f * outputLevel; }
    float roomGainFor (float roomLevel) noexcept { return 4.0f * roomLevel; }
}

RoomAndOutput::RoomAndOutput (const void* impulseResponseWav, size_t numBytes)
    : responseWav (impulseResponseWav), responseBytes (numBytes),
      ringSeconds (RoomResponse::ringSeconds (impulseResponseWav, numBytes))
{
    // AudioBuffer's constructor leaves its samples undefined; clearing means a process() before
    // the first fill convolves silence.
    roomBuffers.clear();
}

void RoomAndOutput::prepare (const PlaybackSetup& setup)
{
    // The block size is clamped to 1 to maxBlockSize, so a host that reports 0, a negative value
    // or an oversized block still gets a kernel within the room buffers' length.
    convolution.prepare (ConvolutionKernel::forRoom (responseWav, responseBytes, safeSampleRate (setup.sampleRate),
                                                     std::clamp (setup.maximumBlockSize, 1, maxBlockSize)));
}

void RoomAndOutput::reset() noexcept
{
    convolution.reset();
    outputGain.snap (preparedRampLength);
    roomGain.snap (preparedRampLength);
}

void RoomAndOutput::startLevelsAt (float outputLevel, float roomLevel) noexcept
{
    outputGain.setTarget (outputGainFor (outputLevel));
    outputGain.snap (preparedRampLength);
    roomGain.setTarget (roomGainFor (roomLevel));
    roomGain.snap (preparedRampLength);
}

void RoomAndOutput::setBlockParameters (int numSamples, float outputLevel, float roomLevel) noexcept
{
    // A negative block length becomes a ramp of length 0.
    const auto length = std::max (numSamples, 0);

    outputGain.setRampLength (length);
    outputGain.setTarget (outputGainFor (outputLevel));
    roomGain.setRampLength (length);
    roomGain.setTarget (roomGainFor (roomLevel));
}

void RoomAndOutput::process (float* outLeft, float* outRight, int numSamples) noexcept
{
    // The room buffers hold only maxBlockSize samples per channel, so longer blocks are cut there
    // and negative counts do nothing.
    const auto n = std::clamp (numSamples, 0, maxBlockSize);
    auto* roomLeft = roomBuffers.getWritePointer (0);
    auto* roomRight = roomBuffers.getWritePointer (1);

    // One NaN would stay in the convolution's overlap buffers for good.
    for (int i = 0; i < n; ++i)
    {
        roomLeft[i] = safeSample (roomLeft[i]);
        roomRight[i] = safeSample (roomRight[i]);
    }

    // From here on the room buffers hold the wet signal, overwriting the input.
    convolution.process (roomLeft, roomRight, n);

    // Levels that stand still make the same products with constants, in a loop the compiler vectorises.
    if (! roomGain.isRamping() && ! outputGain.isRamping())
    {
        const auto r = roomGain.getTarget();
        const auto g = outputGain.getTarget();
        for (int i = 0; i < n; ++i)
        {
            outLeft[i] = (outLeft[i] + roomLeft[i] * r) * g;
            outRight[i] = (outRight[i] + roomRight[i] * r) * g;
        }
        return;
    }

    // next() advances each ramp one sample, so a ramp set over numSamples by setBlockParameters()
    // reaches its target at the block's last sample.
    for (int i = 0; i < n; ++i)
    {
        const auto r = roomGain.next();
        const auto g = outputGain.next();
        outLeft[i] = (outLeft[i] + roomLeft[i] * r) * g;
        outRight[i] = (outRight[i] + roomRight[i] * r) * g;
    }
}

bool RoomAndOutput::isAsleep() const noexcept
{
    return convolution.isSleeping() && ! roomGain.isRamping() && ! outputGain.isRamping();
}

void RoomAndOutput::processSilence (float* outLeft, float* outRight, int numSamples, float dryLeft, float dryRight) noexcept
{
    const auto n = std::clamp (numSamples, 0, maxBlockSize);
    // Advances the convolver's clock only while it sleeps, keeping its time in step with the
    // samples skipped.
    convolution.skipSilence (n);

    // The sleeping convolution gives +0, and the products are those of process().
    const auto r = roomGain.getTarget();
    const auto g = outputGain.getTarget();
    // With dryLeft 0.25 and g 1.6, every left sample is 0.4, whatever finite r is.
    std::fill_n (outLeft, n, (dryLeft + 0.0f * r) * g);
    std::fill_n (outRight, n, (dryRight + 0.0f * r) * g);
}
} // namespace wexla
