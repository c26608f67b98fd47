/*
 * Walks sticks, pressures and clicks in that order, builds each entry's archive name, and gives
 * the sampler a still-encoded click that keeps a pointer into the archive's bytes rather than a
 * copy of them. The count returned includes only the clicks the sampler accepted.
 */
#include "ClickBankLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "../common/LittleEndian.h"
#include "../engine/ClickSampler.h"
#include "ClickArchive.h"

namespace wexla
{
int loadClickBank (const ClickArchive& archive, ClickSampler& sampler, const ClickBankGeometry& geometry)
{
    int loaded = 0;

    for (int stick = 1; stick <= geometry.numSticks; ++stick)
    {
        for (int pressure = 1; pressure <= geometry.numPressures; ++pressure)
        {
            for (int click = 1; click <= geometry.numClicks; ++click)
            {
                char name[64];
                std::snprintf (name, sizeof (name), "wexla_stick%d_pressure%d_%02d.tsq", stick, pressure, click);

                const uint8_t* entry = nullptr;
                uint32_t size = 0;
                // The archive reader never returns an entry shorter than its 16-byte click header.
                if (! archive.findEntry (name, entry, size))
                {
                    std::puts ("Could not read file from arch!");
                    std::fflush (stdout);
                    return loaded;
                }

                auto sample = std::make_unique<Click>();
                sample->encoded = true;
                sample->entry = entry;
                sample->entrySize = size;
                // The frame count is the 32-bit value at byte 8 of the click header, capped at
                // INT32_MAX so that it stays non-negative once stored as a signed field.
                sample->numFrames = (int32_t) std::min<uint32_t> (readLittleEndian32 (entry + 8), INT32_MAX);
                sample->numChannels = entry[14];

                // Sticks take consecutive runs of numPressures instruments: with 6 pressures,
                // stick 2 at pressure 3 is instrument 6 * 1 + 3 = 9.
                const auto instrument = geometry.numPressures * (stick - 1) + pressure;
                if (sampler.addSample (instrument, click, std::move (sample)))
                    ++loaded;
            }
        }
    }

    return loaded;
}
} // namespace wexla
