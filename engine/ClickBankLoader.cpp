/*
 * Walks sticks, pressures and ridges in filing order, looks up each click's takes by name in the
 * archive, and wraps every entry found in a Click that points into the archive's own bytes. One
 * template does the walk for both a ClickBank and a ClickSampler, which differ only in their
 * addTake. Because each Click keeps that pointer, the archive has to outlive whatever bank the
 * clicks are filed into.
 */
#include "ClickBankLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "../content/ClickArchive.h"
#include "ClickBankLayout.h"
#include "ClickBank.h"
#include "ClickSampler.h"

namespace wexla
{
namespace
{
std::unique_ptr<Click> findTake (const ClickArchive& archive, int stick, int pressure, int ridge, int take)
{
    const uint8_t* entry = nullptr;
    uint32_t size = 0;
    // The archive reader never returns an entry shorter than its 16-byte click header.
    if (! archive.findEntry (ClickBankLayout::clickName (stick, pressure, ridge, take).c_str(), entry, size))
        return nullptr;

    const auto header = ClickStreamHeader::read (entry);
    auto click = std::make_unique<Click>();
    click->entry = entry;
    click->entrySize = size;
    // numFrames is a signed 32-bit count, so a header frame count above INT32_MAX, such as
    // 0xFFFFFFFF, is clamped to 2147483647.
    click->numFrames = (int32_t) std::min<uint32_t> (header.frameCount, INT32_MAX);
    click->numChannels = header.channelCount;
    return click;
}

// Filing needs only a bool addTake (int program, int slot, std::unique_ptr<Click>).
template <typename Filing>
int fileEveryClick (const ClickArchive& archive, Filing& sampler)
{
    using namespace ClickBankLayout;
    int loaded = 0;

    for (int stick = 0; stick < numSticks; ++stick)
    {
        for (int pressure = 0; pressure < numPressures; ++pressure)
        {
            const auto program = programOf (stick, pressure);

            for (int ridge = 0; ridge < numRidges; ++ridge)
            {
                auto first = findTake (archive, stick, pressure, ridge, 0);
                if (first == nullptr)
                {
                    std::puts ("Could not read file from arch!");
                    std::fflush (stdout);
                    return loaded;
                }

                // A click whose first take is refused is not counted, and its later takes are not
                // looked up.
                if (! sampler.addTake (program, slotOf (ridge), std::move (first)))
                    continue;
                ++loaded;

                for (int take = 1; take < maxTakes; ++take)
                {
                    auto next = findTake (archive, stick, pressure, ridge, take);
                    // Takes must follow one another without a gap: with takes 0 to 2 present and
                    // take 3 missing, take 4 is never read.
                    if (next == nullptr || ! sampler.addTake (program, slotOf (ridge), std::move (next)))
                        break;
                }
            }
        }
    }

    return loaded;
}
} // namespace

int loadClickBank (const ClickArchive& archive, ClickBank& bank)
{
    return fileEveryClick (archive, bank);
}

int loadClickBank (const ClickArchive& archive, ClickSampler& sampler)
{
    return fileEveryClick (archive, sampler);
}
} // namespace wexla
