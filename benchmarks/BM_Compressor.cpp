#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "effects/Compressor.h"

using namespace wexla;

// The compressor's cost per stereo sample, as the block loop calls it: one setCompression per block,
// then processSample for every sample, with denormals flushed.
namespace
{
constexpr int blockSize = 512;

// range(0): peak amplitude of the noise fed in. Quiet input leaves the limiters idle; loud input
// (a sum of many voices) keeps every limiter working.
void BM_Compressor (benchmark::State& state)
{
    const auto amplitude = (float) state.range (0) / 100.0f;

    std::vector<float> input ((size_t) blockSize * 2);
    juce::Random random (1);
    for (auto& v : input)
        v = amplitude * (2.0f * random.nextFloat() - 1.0f);

    Compressor processor;
    processor.prepare ({ 48000.0, 512 });

    juce::ScopedNoDenormals noDenormals;
    int block = 0;

    for (auto _ : state)
    {
        // Alternating targets keep the compression ramp moving in every other block.
        processor.setCompression ((block++ & 2) != 0 ? 0.3f : 0.7f);

        for (int n = 0; n < blockSize; ++n)
        {
            auto l = input[(size_t) (2 * n)], r = input[(size_t) (2 * n + 1)];
            processor.processSample (l, r);
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    }

    const auto samples = (double) state.iterations() * blockSize;
    state.SetItemsProcessed ((int64_t) samples);
    // Seconds of CPU time per stereo sample, shown with an SI prefix (n = nanoseconds).
    state.counters["per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (BM_Compressor)->ArgName ("amplitude_percent")->Arg (10)->Arg (100)->Arg (4480);

// As the instrument calls it: process() on blocks of range(0) samples at a steady amount, fed
// clicks (a noise burst decaying over 10 ms every 6000 samples) at a third of full scale.
void BM_CompressorBlocks (benchmark::State& state)
{
    const auto block = (int) state.range (0);
    constexpr int period = 6000;

    std::vector<float> input ((size_t) period);
    juce::Random random (1);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.33f * std::exp (-(float) i / 480.0f) * (2.0f * random.nextFloat() - 1.0f);

    Compressor processor;
    processor.prepare ({ 48000.0, block });
    processor.setCompression (0.25f);

    std::vector<float> left ((size_t) block), right ((size_t) block);
    juce::ScopedNoDenormals noDenormals;
    size_t position = 0;

    for (auto _ : state)
    {
        for (int i = 0; i < block; ++i, position = (position + 1) % input.size())
            left[(size_t) i] = right[(size_t) i] = input[position];

        processor.process (left.data(), right.data(), block);
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }

    const auto samples = (double) state.iterations() * block;
    state.SetItemsProcessed ((int64_t) samples);
    state.counters["per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (BM_CompressorBlocks)->ArgName ("block")->Arg (32)->Arg (64)->Arg (256);
} // namespace
