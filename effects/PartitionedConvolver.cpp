#include "PartitionedConvolver.h"

#include <algorithm>
#include <cstring>

#include "../common/ProcessorFeatures.h"

namespace wexla
{
namespace
{
bool isSilent (const float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (samples[i] != 0.0f)
            return false;

    return true;
}

// True when every sample is +0, tested 64 at a time in a loop the compiler vectorises (the transforms
// ask it of long stretches). −0 counts as sound: skipping it would change nothing either, but it is rare.
bool holdsOnlyZeros (const float* samples, int numSamples) noexcept
{
    constexpr int run = 64;
    int i = 0;

    for (; i + run <= numSamples; i += run)
    {
        uint32_t bits[run], any = 0;
        std::memcpy (bits, samples + i, sizeof (bits));
        for (auto b : bits)
            any |= b;

        if (any != 0)
            return false;
    }

    for (; i < numSamples; ++i)
    {
        uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof (bits));
        if (bits != 0)
            return false;
    }

    return true;
}

int64_t positiveModulo (int64_t a, int64_t n) noexcept
{
    const auto r = a % n;
    return r < 0 ? r + n : r;
}

// sum (+)= x · h, bin by bin, on split complex arrays: most of the convolution's time. The loop is
// compiled for several instruction sets below and the processor's best is picked once, when the
// code is loaded, by an ordinary function pointer: the same on every system the plug-in builds for,
// and nothing for a sanitizer's runtime to meet before it is up.
inline __attribute__ ((always_inline)) void multiplyAddBins (float* __restrict sumRe, float* __restrict sumIm,
                                                             const float* __restrict xRe, const float* __restrict xIm,
                                                             const float* __restrict hRe, const float* __restrict hIm,
                                                             int count, bool assign) noexcept
{
    if (assign)
        for (int b = 0; b < count; ++b)
        {
            sumRe[b] = xRe[b] * hRe[b] - xIm[b] * hIm[b];
            sumIm[b] = xRe[b] * hIm[b] + xIm[b] * hRe[b];
        }
    else
        for (int b = 0; b < count; ++b)
        {
            sumRe[b] += xRe[b] * hRe[b] - xIm[b] * hIm[b];
            sumIm[b] += xRe[b] * hIm[b] + xIm[b] * hRe[b];
        }
}

#define WEXLA_MULTIPLY_ADD_FOR(name, attributes)                                                                      \
    attributes void name (float* __restrict sumRe, float* __restrict sumIm, const float* __restrict xRe,              \
                          const float* __restrict xIm, const float* __restrict hRe, const float* __restrict hIm,      \
                          int count, bool assign) noexcept                                                             \
    {                                                                                                                  \
        multiplyAddBins (sumRe, sumIm, xRe, xIm, hRe, hIm, count, assign);                                             \
    }

WEXLA_MULTIPLY_ADD_FOR (multiplyAddAvx512, __attribute__ ((target ("avx512f"))))
WEXLA_MULTIPLY_ADD_FOR (multiplyAddAvx2, __attribute__ ((target ("avx2"))))
WEXLA_MULTIPLY_ADD_FOR (multiplyAddBaseline, )
#undef WEXLA_MULTIPLY_ADD_FOR

using MultiplyAdd = void (*) (float*, float*, const float*, const float*, const float*, const float*, int, bool) noexcept;

MultiplyAdd fastestMultiplyAdd() noexcept
{
    if (ProcessorFeatures::hasAvx512f())
        return multiplyAddAvx512;
    if (ProcessorFeatures::hasAvx2())
        return multiplyAddAvx2;
    return multiplyAddBaseline;
}

const MultiplyAdd multiplyAdd = fastestMultiplyAdd();
}

void PartitionedConvolver::prepare (std::shared_ptr<const ConvolutionKernel> newKernel)
{
    kernel = std::move (newKernel);
    levelStates.clear();

    if (kernel != nullptr && ! kernel->passesThrough)
    {
        size_t largestTransform = 16;

        for (const auto& level : kernel->levels)
        {
            LevelState state;
            for (int channel = 0; channel < 2; ++channel)
            {
                state.inputSpectra[channel] = AlignedFloats ((size_t) (level.numPartitions * level.spectrumStride));
                state.products[channel] = AlignedFloats ((size_t) level.spectrumStride);
                state.silentSpectra[channel].assign ((size_t) level.numPartitions, 1);
            }
            levelStates.push_back (std::move (state));
            largestTransform = std::max (largestTransform, (size_t) (2 * level.partitionSize));
        }

        for (int channel = 0; channel < 2; ++channel)
        {
            inputRing[channel] = AlignedFloats ((size_t) kernel->ringSize);
            outputRing[channel] = AlignedFloats ((size_t) kernel->ringSize);
        }
        scratch = AlignedFloats (largestTransform);
        transformWork = AlignedFloats (largestTransform + 2);
    }

    reset();
}

void PartitionedConvolver::reset() noexcept
{
    for (auto& state : levelStates)
        for (int channel = 0; channel < 2; ++channel)
        {
            state.inputSpectra[channel].clear();
            state.products[channel].clear();
            std::fill (state.silentSpectra[channel].begin(), state.silentSpectra[channel].end(), (uint8_t) 1);
            state.silentProducts[channel] = true;
        }

    for (int channel = 0; channel < 2; ++channel)
    {
        inputRing[channel].clear();
        outputRing[channel].clear();
    }

    time = 0;
    zeroRun = 0;
    sleeping = false;
}

void PartitionedConvolver::process (float* left, float* right, int numSamples) noexcept
{
    if (kernel == nullptr || kernel->passesThrough)
        return;

    const auto tickSize = kernel->tickSize;

    for (int done = 0; done < numSamples;)
    {
        // Up to the next tick.
        const auto n = std::min (numSamples - done, tickSize - (int) (time & (tickSize - 1)));
        float* const channels[2] { left + done, right + done };

        if (sleeping && isSilent (channels[0], n) && isSilent (channels[1], n))
        {
            std::fill (channels[0], channels[0] + n, 0.0f);
            std::fill (channels[1], channels[1] + n, 0.0f);
            time += n;
        }
        else
        {
            sleeping = false;
            processChunk (channels, n);
        }

        done += n;
    }
}

void PartitionedConvolver::processChunk (float* const* channels, int numSamples) noexcept
{
    const auto& k = *kernel;
    const auto mask = (int64_t) k.ringSize - 1;

    // Where the chunk lies in the rings: up to their end, then from their start.
    const auto position = (int) (time & mask);
    const auto beforeWrap = std::min (numSamples, k.ringSize - position);

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* ring = inputRing[channel].data();
        std::memcpy (ring + position, channels[channel], (size_t) beforeWrap * sizeof (float));
        std::memcpy (ring, channels[channel] + beforeWrap, (size_t) (numSamples - beforeWrap) * sizeof (float));
    }

    int trailingZeros = 0;
    while (trailingZeros < numSamples && channels[0][numSamples - 1 - trailingZeros] == 0.0f
           && channels[1][numSamples - 1 - trailingZeros] == 0.0f)
        ++trailingZeros;
    zeroRun = trailingZeros == numSamples ? zeroRun + numSamples : trailingZeros;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* ring = inputRing[channel].data();
        auto* out = outputRing[channel].data();
        const auto* taps = k.headTaps[channel].data();
        const auto numTaps = k.headEnd - k.headBegin;

        // Without a direct-form head (rates from about 40 kHz up), the output is what the
        // transforms have added up so far, taken out of the ring.
        if (numTaps == 0)
        {
            std::memcpy (channels[channel], out + position, (size_t) beforeWrap * sizeof (float));
            std::memcpy (channels[channel] + beforeWrap, out, (size_t) (numSamples - beforeWrap) * sizeof (float));
            std::fill_n (out + position, beforeWrap, 0.0f);
            std::fill_n (out, numSamples - beforeWrap, 0.0f);
            continue;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = time + i;
            auto y = out[t & mask];
            out[t & mask] = 0.0f;

            for (int tap = 0; tap < numTaps; ++tap)
                y += taps[tap] * ring[(t - k.headBegin - tap) & mask];

            channels[channel][i] = y;
        }
    }

    time += numSamples;

    if ((time & (k.tickSize - 1)) == 0)
        runTick();

    if (sleepAllowed && zeroRun >= k.memoryLength)
        sleep();
}

void PartitionedConvolver::runTick() noexcept
{
    const auto& k = *kernel;
    const auto tickIndex = time / k.tickSize;

    for (size_t i = 0; i < k.levels.size(); ++i)
    {
        const auto& level = k.levels[i];
        const auto ticksPerBlock = (int64_t) (level.partitionSize / k.tickSize);
        const auto tickInBlock = tickIndex % ticksPerBlock;
        const auto blockEnd = time - tickInBlock * k.tickSize;

        for (const auto& step : level.ticks[(size_t) tickInBlock])
            runStep (level, levelStates[i], step, blockEnd);
    }
}

void PartitionedConvolver::runStep (const ConvolutionLevel& level, LevelState& state, const ConvolutionStep& step,
                                    int64_t blockEnd) noexcept
{
    const auto size = level.partitionSize;
    const auto stride = level.spectrumStride;
    const auto ringSize = (int64_t) kernel->ringSize;
    const auto block = blockEnd / size;
    const auto slotOf = [&] (int64_t b) { return positiveModulo (b, level.numPartitions); };
    auto* spectra = state.inputSpectra[step.channel].data();
    auto& silentSpectra = state.silentSpectra[step.channel];

    if (step.kind == ConvolutionStep::forward)
    {
        // The input of the last two blocks, which may wrap around the ring.
        const auto* ring = inputRing[step.channel].data();
        const auto start = positiveModulo (blockEnd - 2 * size, ringSize);
        const auto first = std::min<int64_t> (2 * size, ringSize - start);
        std::memcpy (scratch.data(), ring + start, (size_t) first * sizeof (float));
        std::memcpy (scratch.data() + first, ring, (size_t) (2 * size - first) * sizeof (float));

        const auto slot = slotOf (block);
        const auto silent = sleepAllowed && holdsOnlyZeros (scratch.data(), 2 * size);
        silentSpectra[(size_t) slot] = silent ? 1 : 0;

        if (! silent)
        {
            auto* spectrum = spectra + slot * stride;
            level.fft->forward (scratch.data(), spectrum, spectrum + level.imagOffset, transformWork.data());
        }
    }
    else if (step.kind == ConvolutionStep::multiply)
    {
        auto* sum = state.products[step.channel].data();
        const auto* response = level.responseSpectra[step.channel].data();
        const auto count = step.endBin - step.firstBin;
        bool first = true;

        // A block's bins are worked on from the first up.
        if (step.firstBin == 0)
            state.silentProducts[step.channel] = true;

        // The slots of blocks block − j, counted down from block's without a division each.
        const auto blockSlot = slotOf (block);

        for (const auto j : level.activePartitions)
        {
            const auto slot = blockSlot >= j ? blockSlot - j : blockSlot - j + level.numPartitions;
            if (silentSpectra[(size_t) slot] != 0)
                continue;

            const auto* x = spectra + slot * stride + step.firstBin;
            const auto* h = response + (int64_t) j * stride + step.firstBin;
            multiplyAdd (sum + step.firstBin, sum + level.imagOffset + step.firstBin, x, x + level.imagOffset, h,
                         h + level.imagOffset, count, first);
            first = false;
        }

        if (first)
        {
            std::fill (sum + step.firstBin, sum + step.endBin, 0.0f);
            std::fill (sum + level.imagOffset + step.firstBin, sum + level.imagOffset + step.endBin, 0.0f);
        }
        else
        {
            state.silentProducts[step.channel] = false;
        }
    }
    else if (state.silentProducts[step.channel])
    {
        // The transform of zeros is zeros, and adding them changes nothing.
    }
    else
    {
        // The second half of the circular result is the linear one; it belongs from
        // blockEnd + firstOffset − size on.
        const auto* sum = state.products[step.channel].data();
        level.fft->inverse (sum, sum + level.imagOffset, scratch.data(), transformWork.data());
        auto* out = outputRing[step.channel].data();
        const auto start = (blockEnd + level.firstOffset - size) & (ringSize - 1);
        const auto* result = scratch.data() + size;

        // Up to the ring's end, then from its start: two plain loops the compiler vectorises.
        const auto first = (int) std::min<int64_t> (size, ringSize - start);
        auto* const tail = out + start;
        for (int i = 0; i < first; ++i)
            tail[i] += result[i];
        for (int i = first; i < size; ++i)
            out[i - first] += result[i];
    }
}

void PartitionedConvolver::sleep() noexcept
{
    // Everything else already holds zeros; the products of a block half worked on hold what the
    // inverse transform left, which would be zero had the work gone on.
    for (auto& state : levelStates)
        for (int channel = 0; channel < 2; ++channel)
        {
            state.products[channel].clear();
            state.silentProducts[channel] = true;
        }

    sleeping = true;
}
} // namespace wexla
