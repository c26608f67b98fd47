/*
 * Loads the shipped click archive into a fresh sampler and checks the result: the loader must
 * report 648 records, the sampler must own 648 samples, and exactly one record must sit in each
 * slot of the filled block and none anywhere else.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BinaryData.h"
#include "content/ClickArchive.h"
#include "content/ClickBankLoader.h"
#include "engine/ClickSampler.h"

using namespace wexla;

namespace
{
// The shipped archive fills instruments 1 to 18 (stick and pressure), slots 1 to 36 (ridges), one
// record each, and nothing else.
TEST (ClickBankLoaderTest, FilesTheWholeShippedBank)
{
    const ClickArchive archive (BinaryData::samples_zmub, (size_t) BinaryData::samples_zmubSize);
    auto sampler = std::make_unique<ClickSampler>();
    // 648 is 18 instruments times 36 slots, one record each.
    ASSERT_EQ (loadClickBank (archive, *sampler, ClickBankGeometry {}), 648);
    EXPECT_EQ (sampler->ownedSamples.size(), 648u);

    for (int instrument = 0; instrument < ClickSampler::numInstruments; ++instrument)
        for (int slot = 0; slot < SamplerInstrument::numSlots; ++slot)
        {
            // Instrument 0, slot 0 and everything past instrument 18 or slot 36 must stay empty.
            const bool filled = instrument >= 1 && instrument <= 18 && slot >= 1 && slot <= 36;
            // The streamed pair names the failing instrument and slot.
            ASSERT_EQ (sampler->instruments[(size_t) instrument].counts[slot], filled ? 1 : 0) << instrument << "/" << slot;
        }
}
} // namespace
