#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "RealFft.h"

namespace wexla
{
// The unchanging half of the room's zero-latency stereo convolution: the response cut into partitions
// and transformed, and the plan of work for every tick. One kernel serves every convolver of a process
// that runs the same response at the same rate and tick size (forRoom() keeps them).
//
// Work happens in ticks of tickSize samples. The response is split as
//   [0, headEnd)                       a direct-form filter, sample by sample (only where not silent);
//   level 0: partitions of tickSize,   all of its work done in the tick that completes an input block;
//   level i: partitions of 4^i·tickSize starting at twice that size, its work spread evenly over the
//            ticks of one input block, so that no tick does much more than another.
// Level 0 adds its output only from tickSize on; the room response is silent for longer than that, so
// the direct-form part is empty for it at rates from about 40 kHz up.
struct ConvolutionStep
{
    enum Kind : uint8_t
    {
        forward,  // transform the input block just completed
        multiply, // multiply-add the partitions' spectra for complex bins [firstBin, endBin)
        inverse   // transform back and add into the output
    };

    Kind kind;
    uint8_t channel;
    int firstBin = 0, endBin = 0;
};

struct ConvolutionLevel
{
    int partitionSize = 0;  // L: input blocks of L samples, transforms of 2L
    int firstOffset = 0;    // response offset of partition 0; a block ending at t0 adds output from t0 + firstOffset − L
    int numPartitions = 0;  // input spectra kept: one per partition
    int imagOffset = 0;     // a spectrum's imaginary parts follow its L + 1 real parts after this many floats
    int spectrumStride = 0; // floats from one spectrum to the next
    std::vector<int> activePartitions; // partitions whose response is not all zero
    std::unique_ptr<RealFft> fft;
    AlignedFloats responseSpectra[2];                 // per channel, scaled by 1 / 2L
    std::vector<std::vector<ConvolutionStep>> ticks; // the steps of each of the L / tickSize ticks of a block
};

class ConvolutionKernel
{
public:
    // response: two channels at the rate it will run at.
    ConvolutionKernel (const juce::AudioBuffer<float>& response, int tickSize);

    // A kernel that leaves its input unchanged.
    ConvolutionKernel();

    // The room response from the WAV bytes at the rate, for blocks of up to maximumBlockSize samples: shared
    // by the whole process while any convolver holds it (and the latest one also while none does, for
    // hosts that delete an instance before they make the next).
    // Message thread; may build the kernel (decoding, resampling, transforming) under a lock.
    static std::shared_ptr<const ConvolutionKernel> forRoom (const void* wavData, size_t numBytes, double sampleRate,
                                                             int maximumBlockSize);

    // The largest power of two not above the block size, within 16 to 128: every block of that size then
    // runs the same work.
    static int tickSizeFor (int maximumBlockSize) noexcept;

    bool passesThrough = false;
    int tickSize = 16;
    int headBegin = 0, headEnd = 0; // direct-form taps [headBegin, headEnd)
    std::vector<float> headTaps[2];
    std::vector<ConvolutionLevel> levels;
    int ringSize = 64;        // samples of input and output history a convolver keeps, a power of two
    int64_t memoryLength = 0; // after this many zero input samples every buffer of a convolver is zero
};
} // namespace wexla
