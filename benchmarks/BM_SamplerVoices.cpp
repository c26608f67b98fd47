// Cost of the sample voices per output sample: one voice decoding its click while it plays, and 64
// voices at once.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BinaryData.h"
#include "content/ClickArchive.h"
#include "engine/ClickSampler.h"
#include "engine/ClickStreamDecoder.h"

using namespace wexla;

namespace
{
// One click of the bank as the archive holds it.
struct ClickRecord
{
    Click encoded;

    ClickRecord()
    {
        ClickArchive archive (BinaryData::samples_zmub, (size_t) BinaryData::samples_zmubSize);
        const uint8_t* entry = nullptr;
        uint32_t size = 0;
        if (! archive.findEntry ("wexla_stick1_pressure4_10.tsq", entry, size))
            std::abort();

        encoded.entry = entry;
        encoded.entrySize = size;
        encoded.numFrames = (int32_t) ClickStreamHeader::read (entry).frameCount;
    }
};

// Renders blocks of 256 samples, restarting the voices whenever they have all finished, so that
// every measured sample has voices sounding.
void renderVoices (benchmark::State& state, int numVoices)
{
    static const ClickRecord click;
    auto sampler = std::make_unique<ClickSampler>();
    const int blockSize = 256;
    sampler->prepare ({ 48000.0, blockSize });
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);

    for (auto _ : state)
    {
        if (! sampler->hasSoundingVoices())
            for (int v = 0; v < numVoices; ++v)
                sampler->play (click.encoded, 0);

        sampler->process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left[0]);
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["s_per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_OneEncodedVoice (benchmark::State& state) { renderVoices (state, 1); }
void BM_64EncodedVoices (benchmark::State& state) { renderVoices (state, 64); }
} // namespace

BENCHMARK (BM_OneEncodedVoice);
BENCHMARK (BM_64EncodedVoices);
