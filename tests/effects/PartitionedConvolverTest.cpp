/*
 * Compares the partitioned convolver against the framework's juce::dsp::Convolution on the
 * embedded room response and on generated noise responses, across rates and fixed or varying block
 * sizes. Other tests check that sleeping through silence leaves the output bit-identical to a
 * convolver that may not sleep, and that sleep starts only after the response has died away and
 * ends on new sound. They also check that ConvolutionKernel::forRoom hands out one shared kernel
 * per response, rate and tick size, even across threads, and that process allocates nothing. Every
 * convolver is prepared with a kernel from forRoom before process is called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "BinaryData.h"
#include "ImpulseResponseWav.h"
#include "effects/PartitionedConvolver.h"
#include "support/AllocationCounter.h"

using namespace wexla;

namespace
{
// Returns an empty block if the resource is missing, which is why the first test asserts a nonzero
// size before using it.
juce::MemoryBlock roomWav()
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("room_wav", size);
    return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}

// Block lengths for a run: a fixed size, or (with varying) any length from 1 to twice the size.
struct Blocks
{
    int size;
    bool varying;
    // Every Blocks is seeded the same, so a run of varying lengths repeats each time a new Blocks
    // is built.
    juce::Random random { 17 };

    int next() { return varying ? 1 + random.nextInt (2 * size) : size; }
};

std::vector<float> noise (int numSamples, int64_t seed)
{
    juce::Random random (seed);
    std::vector<float> v ((size_t) numSamples);
    for (auto& x : v)
        x = 2.0f * random.nextFloat() - 1.0f;
    return v;
}

// The framework's convolution as the room used it before (non-uniform, head of 2048), in blocks of 512.
std::vector<float> frameworkConvolution (const juce::MemoryBlock& wav, double rate, const std::vector<float>& left,
                                         const std::vector<float>& right, int channel)
{
    juce::dsp::Convolution convolution { juce::dsp::Convolution::NonUniform { 2048 } };
    convolution.loadImpulseResponse (wav.getData(), wav.getSize(), juce::dsp::Convolution::Stereo::yes,
                                     juce::dsp::Convolution::Trim::no, 0, juce::dsp::Convolution::Normalise::yes);
    convolution.prepare ({ rate, 512, 2 }); // carries out the queued load at once
    convolution.reset();

    std::vector<float> result (left.size());
    juce::AudioBuffer<float> buffer (2, 512);

    for (size_t start = 0; start < left.size(); start += 512)
    {
        // The last block may be shorter than 512; the sub-block limits processing to those n
        // samples.
        const auto n = std::min<size_t> (512, left.size() - start);
        buffer.copyFrom (0, 0, left.data() + start, (int) n);
        buffer.copyFrom (1, 0, right.data() + start, (int) n);
        auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, n);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
        // Only the requested channel is kept, so each call runs the whole stereo convolution once
        // per channel.
        std::copy (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + n, result.data() + start);
    }

    return result;
}

// Runs the signal through in place, in the given blocks.
void convolve (PartitionedConvolver& convolver, std::vector<float>& left, std::vector<float>& right, Blocks blocks)
{
    // start advances by the length actually processed, so the last block is cut to what remains.
    for (size_t start = 0; start < left.size();)
    {
        const auto n = std::min<size_t> ((size_t) blocks.next(), left.size() - start);
        convolver.process (left.data() + start, right.data() + start, (int) n);
        start += n;
    }
}

TEST (PartitionedConvolverTest, ConvolvesLikeTheFrameworkConvolutionAtEveryRateAndBlockSize)
{
    struct Case
    {
        double rate;
        int blockSize;
        bool varying;
        bool roomResponse; // else decaying noise from the first sample, so that the direct-form part works
    };

    const Case cases[] {
        { 48000.0, 32, false, true },   { 48000.0, 64, false, true },   { 48000.0, 256, false, true },
        { 44100.0, 1024, false, true }, { 44100.0, 100, true, true },   { 8000.0, 64, true, true },
        { 22050.0, 1, false, true },    { 96000.0, 10000, true, true }, { 384000.0, 32, false, true },
        { 44100.0, 32, false, false },  { 48000.0, 300, true, false },
    };

    const auto room = roomWav();
    ASSERT_GT (room.getSize(), 0u);
    const auto noiseResponse = ImpulseResponseWav::decayingNoise (20384, 44100);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, blocks of " + juce::String (c.blockSize) + (c.varying ? " and others" : "")
                      + (c.roomResponse ? ", room" : ", noise"));
        const auto& wav = c.roomResponse ? room : noiseResponse;

        // Past the end of the response, which is 0.46 s long.
        const auto length = (int) (0.6 * c.rate);
        const auto left = noise (length, 1), right = noise (length, 2);

        PartitionedConvolver convolver;
        // The kernel is built for the case's block size, while convolve may hand over blocks of up
        // to twice that size when varying is set.
        convolver.prepare (ConvolutionKernel::forRoom (wav.getData(), wav.getSize(), c.rate, c.blockSize));
        auto outLeft = left, outRight = right;
        convolve (convolver, outLeft, outRight, { c.blockSize, c.varying });

        const std::vector<float>* outputs[] { &outLeft, &outRight };
        for (int channel = 0; channel < 2; ++channel)
        {
            // The reference is rebuilt for each channel from the untouched inputs left and right,
            // not from the processed copies.
            const auto expected = frameworkConvolution (wav, c.rate, left, right, channel);
            float peak = 0.0f, maxError = 0.0f;
            for (size_t i = 0; i < expected.size(); ++i)
            {
                peak = std::max (peak, std::abs (expected[i]));
                maxError = std::max (maxError, std::abs ((*outputs[channel])[i] - expected[i]));
            }

            // The peak check keeps a silent reference from passing the error check trivially.
            EXPECT_GT (peak, 0.05f) << channel;
            // Full-scale noise in; both sides round in their transforms.
            EXPECT_LT (maxError, 1.0e-6f) << channel;
        }
    }
}

TEST (PartitionedConvolverTest, SleepingThroughSilenceChangesNoSample)
{
    const auto room = roomWav();

    for (const auto blockSize : { 32, 1000 })
    {
        const auto kernel = ConvolutionKernel::forRoom (room.getData(), room.getSize(), 48000.0, blockSize);
        PartitionedConvolver sleeper, worker;
        sleeper.prepare (kernel);
        worker.prepare (kernel);
        // The worker never sleeps, so it gives the samples the sleeper must match exactly.
        worker.setSleepAllowed (false);

        // Bursts of noise between silences shorter and longer than the convolver's memory, at odd places.
        const auto memory = (int) kernel->memoryLength;
        std::vector<float> left, right;
        // Silences one sample either side of memoryLength, and several times it, straddle the
        // point where the convolver may fall asleep.
        for (const auto silence : { 3, memory - 1, memory + 1, 5 * memory + 77, 100, 2 * memory })
        {
            // Burst length and seed vary with the silence, so bursts land at uneven offsets
            // against the block boundaries.
            const auto burst = noise (777 + silence % 1000, silence);
            left.insert (left.end(), burst.begin(), burst.end());
            right.insert (right.end(), burst.rbegin(), burst.rend());
            left.insert (left.end(), (size_t) silence, 0.0f);
            right.insert (right.end(), (size_t) silence, 0.0f);
        }

        auto sleepLeft = left, sleepRight = right, workLeft = left, workRight = right;
        int blocksAsleep = 0;
        Blocks blocks { blockSize, true };

        for (size_t start = 0; start < left.size();)
        {
            const auto n = std::min<size_t> ((size_t) blocks.next(), left.size() - start);
            sleeper.process (sleepLeft.data() + start, sleepRight.data() + start, (int) n);
            worker.process (workLeft.data() + start, workRight.data() + start, (int) n);
            blocksAsleep += sleeper.isSleeping() ? 1 : 0;
            start += n;
        }

        // More than ten sleeping blocks show that the sleep path actually ran; without that, the
        // equality below would prove nothing.
        EXPECT_GT (blocksAsleep, 10) << blockSize;
        EXPECT_FALSE (worker.isSleeping());

        for (size_t i = 0; i < left.size(); ++i)
        {
            // Exact equality: sleeping may skip work but must not change a single sample.
            ASSERT_EQ (sleepLeft[i], workLeft[i]) << blockSize << " at " << i;
            ASSERT_EQ (sleepRight[i], workRight[i]) << blockSize << " at " << i;
        }
    }
}

TEST (PartitionedConvolverTest, SleepsOnlyOnceTheResponseHasDiedAway)
{
    const auto room = roomWav();
    const auto kernel = ConvolutionKernel::forRoom (room.getData(), room.getSize(), 44100.0, 64);
    PartitionedConvolver convolver;
    convolver.prepare (kernel);

    std::vector<float> left (64, 0.0f), right (64, 0.0f);
    left[0] = right[0] = 1.0f;
    convolver.process (left.data(), right.data(), 64);

    // The response is 20 000 samples long at this rate: no sleep before it has passed.
    int64_t silent = 64;
    // silent counts samples since the impulse, including its own block; the bound of 10 *
    // memoryLength stops the loop if sleep never comes.
    while (! convolver.isSleeping() && silent < 10 * kernel->memoryLength)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        convolver.process (left.data(), right.data(), 64);
        silent += 64;
    }

    EXPECT_TRUE (convolver.isSleeping());
    EXPECT_GE (silent, 20000);
    // The upper bound allows two blocks of 64 past memoryLength before sleep must have started.
    EXPECT_LE (silent, kernel->memoryLength + 128);

    // One nonzero sample anywhere in a block must wake the convolver within that block.
    left[5] = 0.5f;
    convolver.process (left.data(), right.data(), 64);
    EXPECT_FALSE (convolver.isSleeping());
}

TEST (PartitionedConvolverTest, KernelsAreSharedByResponseRateAndTickSize)
{
    const auto room = roomWav();
    const auto a = ConvolutionKernel::forRoom (room.getData(), room.getSize(), 48000.0, 256);

    // The same bytes elsewhere, another block size with the same tick size: the same kernel.
    const juce::MemoryBlock copy (room);
    // A copy at another address gives the same pointer, so equal bytes are enough to share, while
    // a different rate or tick size gives another kernel.
    EXPECT_EQ (ConvolutionKernel::forRoom (copy.getData(), copy.getSize(), 48000.0, 1000), a);
    EXPECT_NE (ConvolutionKernel::forRoom (room.getData(), room.getSize(), 44100.0, 256), a);
    EXPECT_NE (ConvolutionKernel::forRoom (room.getData(), room.getSize(), 48000.0, 32), a);

    const auto other = ImpulseResponseWav::decayingNoise ((int) room.getSize() / 4 - 11, 44100);
    // The assert makes the generated response the same byte length as the room, so only its
    // contents tell the two apart.
    ASSERT_EQ (other.getSize(), room.getSize());
    EXPECT_NE (ConvolutionKernel::forRoom (other.getData(), other.getSize(), 48000.0, 256), a);

    // Rooms prepared at once on several threads share one kernel.
    std::vector<std::shared_ptr<const ConvolutionKernel>> kernels (4);
    std::vector<std::thread> threads;
    for (auto& k : kernels)
        threads.emplace_back ([&k, &room] { k = ConvolutionKernel::forRoom (room.getData(), room.getSize(), 96000.0, 64); });
    for (auto& t : threads)
        t.join();
    for (const auto& k : kernels)
        EXPECT_EQ (k, kernels.front());
}

TEST (PartitionedConvolverTest, ProcessingAllocatesNothing)
{
    const auto room = roomWav();

    for (const auto [rate, blockSize] : { std::pair { 48000.0, 32 }, { 44100.0, 512 }, { 192000.0, 100 } })
    {
        PartitionedConvolver convolver;
        convolver.prepare (ConvolutionKernel::forRoom (room.getData(), room.getSize(), rate, blockSize));

        const auto sound = noise (10000, 3);
        std::vector<float> left (sound.size()), right (sound.size());
        juce::Random random (5);

        AllocationCounter::Scope scope;
        for (int block = 0; block < 300; ++block)
        {
            // Sound, then long enough silence to sleep and wake again.
            const auto level = block % 100 < 20 ? 1.0f : 0.0f;
            for (size_t i = 0; i < sound.size(); ++i)
                left[i] = right[i] = level * sound[i];

            // Lengths run from 1 to 10000, far past the prepared block size, with sound in 20 of
            // every 100 blocks, so sleeping and waking happen while allocations are counted.
            convolver.process (left.data(), right.data(), 1 + random.nextInt (10000));
        }
        EXPECT_EQ (scope.count(), 0u) << rate;
    }
}
} // namespace
