#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ConvolutionKernel.h"

namespace wexla
{
// A zero-latency stereo convolution with a shared ConvolutionKernel: the history and the work in
// progress of one room. Blocks of any length; each tick of the kernel's tickSize does about the same
// work. Once its input has been zero for longer than the kernel's memory, every buffer is zero and stays
// so: the convolver then sleeps, doing nothing but writing zeros until input returns.
class PartitionedConvolver
{
public:
    // Message thread: allocates the state for the kernel and clears it. Without a kernel the
    // convolver passes its input through.
    void prepare (std::shared_ptr<const ConvolutionKernel> kernel);

    // Back to silence at time 0.
    void reset() noexcept;

    // Convolves in place. Audio thread: no allocation, lock or wait.
    void process (float* left, float* right, int numSamples) noexcept;

    bool isSleeping() const noexcept { return sleeping; }

    // While sleeping: what processing numSamples of silence does, without reading or writing them.
    void skipSilence (int numSamples) noexcept
    {
        if (sleeping)
            time += numSamples;
    }

    // Sleeping on silence, and skipping the transforms and products of silent input, are on by
    // default; off, the convolver works through silence as through sound (for comparing the two).
    void setSleepAllowed (bool allowed) noexcept { sleepAllowed = allowed; }

private:
    struct LevelState
    {
        AlignedFloats inputSpectra[2]; // one per partition, in a ring
        AlignedFloats products[2];     // the multiply-add's sum, bin by bin, split like the spectra

        // Spectra of input that was all zeros are not computed, stored or multiplied: their products
        // would add nothing. One flag per spectrum of the ring; then whether the sum of the block
        // under way has had anything added yet.
        std::vector<uint8_t> silentSpectra[2];
        bool silentProducts[2] { true, true };
    };

    void processChunk (float* const* channels, int numSamples) noexcept;
    void runTick() noexcept;
    void runStep (const ConvolutionLevel& level, LevelState& state, const ConvolutionStep& step, int64_t blockEnd) noexcept;
    void sleep() noexcept;

    std::shared_ptr<const ConvolutionKernel> kernel;
    std::vector<LevelState> levelStates;
    AlignedFloats inputRing[2], outputRing[2], scratch, transformWork;
    int64_t time = 0;
    int64_t zeroRun = 0;
    bool sleeping = false, sleepAllowed = true;
};
} // namespace wexla
