// Decoding a click while it plays against reading the same click already decoded to floats.
// Items are frames; the argument is the pressure (1 quietest, 6 loudest and widest blocks).
//   build/benchmarks/BM_ClickStreamDecoder

#include <benchmark/benchmark.h>

#include <BinaryData.h>

#include <cstdio>
#include <vector>

#include "content/ClickArchive.h"
#include "engine/ClickStreamDecoder.h"

using namespace wexla;

namespace
{
    // One archive entry: a pointer to its bytes, their size, and the frame count read from its
    // header. All three stay at their defaults (null, 0, 0) when the entry is not found.
    struct Click
    {
        const uint8_t* entry = nullptr;
        uint32_t size = 0;
        int frames = 0;
    };

    // Builds the entry name from the pressure argument, so pressure 6 looks up
    // "wexla_stick1_pressure6_18.tsq". When the lookup fails, the returned click has zero frames,
    // so every benchmark loop does no per-frame work and reports zero items.
    Click findClick (int pressure)
    {
        const ClickArchive archive (BinaryData::samples_zmub, (size_t) BinaryData::samples_zmubSize);
        char name[64];
        std::snprintf (name, sizeof (name), "wexla_stick1_pressure%d_18.tsq", pressure);

        Click click;
        if (archive.findEntry (name, click.entry, click.size))
        {
            // A throwaway decoder is reset on the entry only to read the frame count from its
            // header.
            ClickStreamDecoder decoder;
            decoder.reset (click.entry, click.size);
            click.frames = (int) decoder.getHeader().frameCount;
        }

        return click;
    }

    void BM_DecodeFrames (benchmark::State& state)
    {
        const auto click = findClick ((int) state.range (0));
        ClickStreamDecoder decoder;
        float sample = 0.0f;

        for (auto _ : state)
        {
            // Resetting at the start of each iteration rewinds to the first frame, so every
            // iteration decodes the whole click from the start rather than running past its last
            // frame.
            decoder.reset (click.entry, click.size);
            for (int f = 0; f < click.frames; ++f)
            {
                decoder.decodeFrame (&sample);
                benchmark::DoNotOptimize (sample);
            }
        }

        // Items are frames: for example, 1000 iterations of a 2000-frame click report 2,000,000
        // items.
        state.SetItemsProcessed (state.iterations() * click.frames);
    }

    void BM_ReadDecodedFloats (benchmark::State& state)
    {
        const auto click = findClick ((int) state.range (0));
        // The click is decoded once, before timing starts, so the timed loop measures only the
        // reads from memory.
        std::vector<float> decoded ((size_t) click.frames);
        ClickStreamDecoder decoder;
        decoder.reset (click.entry, click.size);
        for (auto& s : decoded)
            decoder.decodeFrame (&s);

        float sample = 0.0f;
        for (auto _ : state)
        {
            for (int f = 0; f < click.frames; ++f)
            {
                sample = decoded[(size_t) f];
                benchmark::DoNotOptimize (sample);
            }
        }

        state.SetItemsProcessed (state.iterations() * click.frames);
    }

    // A voice that starts inside a click skips to its position first.
    void BM_SkipFrames (benchmark::State& state)
    {
        const auto click = findClick ((int) state.range (0));
        ClickStreamDecoder decoder;

        for (auto _ : state)
        {
            decoder.reset (click.entry, click.size);
            // Skips the whole click in one call. The resulting frame index is passed to
            // DoNotOptimize so that the skip is not optimised away.
            decoder.skipFrames (click.frames);
            benchmark::DoNotOptimize (decoder.getFrameIndex());
        }

        state.SetItemsProcessed (state.iterations() * click.frames);
    }
}

// Each benchmark runs at the quietest (1) and the loudest (6) pressure.
BENCHMARK (BM_DecodeFrames)->Arg (1)->Arg (6);
BENCHMARK (BM_ReadDecodedFloats)->Arg (1)->Arg (6);
BENCHMARK (BM_SkipFrames)->Arg (1)->Arg (6);
