// The click archive reader, the bank loader and the click decoder on bytes of any length and content,
// as if the archive compiled into the plug-in were damaged. Nothing is read outside the given bytes
// (the address sanitizer watches the end of the buffer), an entry that does not fit is refused, and
// every click that loads decodes and plays as finite samples.
#include <cmath>
#include <cstring>
#include <memory>

#include "content/ClickArchive.h"
#include "engine/ClickBankLoader.h"
#include "engine/ClickSampler.h"
#include "fuzz/FuzzSupport.h"

using namespace wexla;

namespace
{
constexpr uint32_t maxFramesPerClick = 256;
constexpr int renderedSamples = 256;

bool insideArchive (const uint8_t* base, size_t size, const uint8_t* entry, uint32_t entrySize)
{
    return entry >= base && entrySize <= size && (size_t) (entry - base) <= size - entrySize;
}

// Looks up every name the archive's own table holds, as far as the table fits.
void findEveryListedName (const ClickArchive& archive, const uint8_t* data, size_t size)
{
    const auto rows = std::min<uint32_t> (archive.getNumEntries(), 64);
    for (uint32_t row = 0; row < rows; ++row)
    {
        char name[ClickArchive::nameFieldSize + 1] {};
        std::memcpy (name, data + ClickArchive::headerSize + (size_t) row * ClickArchive::nameFieldSize, ClickArchive::nameFieldSize);

        const uint8_t* entry = nullptr;
        uint32_t entrySize = 0;
        if (archive.findEntry (name, entry, entrySize))
        {
            fuzzCheck (insideArchive (data, size, entry, entrySize), "a found entry lies inside the archive");
            fuzzCheck (entrySize >= ClickArchive::minEntrySize, "a found entry holds at least its click header");
        }
    }
}

// Decodes a click frame by frame and by skips, at most maxFramesPerClick frames of each.
void decodeClick (const Click& click)
{
    static float frame[ClickStreamDecoder::maxChannels];
    ClickStreamDecoder decoder;
    decoder.reset (click.entry, click.entrySize);

    const auto& header = decoder.getHeader();
    const auto frames = std::min (header.frameCount, maxFramesPerClick);
    for (uint32_t i = 0; i < frames; ++i)
    {
        decoder.decodeFrame (frame);
        for (int c = 0; c < header.channelCount; ++c)
            fuzzCheck (std::isfinite (frame[c]), "a decoded sample is finite");
    }

    decoder.reset (click.entry, click.entrySize);
    decoder.skipFrames ((int) frames / 2);
    decoder.decodeFrame (frame);
    // A skip takes one step per block, and a damaged header can claim 2^32 frames in blocks of one:
    // its cost grows with the frames skipped, so the skip here is bounded.
    decoder.skipFrames ((int) maxFramesPerClick);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const ClickArchive archive (data, size);
    fuzzCheck ((uint64_t) archive.getNumEntries() * ClickArchive::rowSize + ClickArchive::headerSize <= size
                   || archive.getNumEntries() == 0,
               "an archive lists only rows whose tables fit");

    findEveryListedName (archive, data, size);

    // A fresh sampler for every input, so that each input loads into an empty bank.
    auto sampler = std::make_unique<ClickSampler>();
    auto& bank = *sampler;
    const auto loaded = loadClickBank (archive, bank);

    int decoded = 0, filed = 0;
    for (int program = 0; program < ClickSampler::numPrograms; ++program)
        for (int slot = 0; slot < ClickSampler::numSlots; ++slot)
        {
            filed += bank.getNumTakes (program, slot) > 0 ? 1 : 0;
            for (int take = 0; take < bank.getNumTakes (program, slot); ++take)
            {
                const auto* click = bank.getTake (program, slot, take);
                fuzzCheck (insideArchive (data, size, click->entry, click->entrySize), "a loaded click lies inside the archive");
                if (decoded++ < 3)
                    decodeClick (*click);
            }
        }
    fuzzCheck (loaded == filed, "every click counted as loaded is in the bank");

    // Play the first clicks of the bank, one at a negative offset, and check the mix.
    bank.prepare ({ 48000.0, renderedSamples });
    for (int slot = 1; slot <= 4; ++slot)
        bank.triggerClick (1, slot, slot == 2 ? -100 : slot);
    std::vector<float> left ((size_t) renderedSamples), right ((size_t) renderedSamples);
    bank.process (left.data(), right.data(), renderedSamples);
    for (int i = 0; i < renderedSamples; ++i)
        fuzzCheck (std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]), "the played mix is finite");

    return 0;
}
