/*
 * Checks how loadClickBank files an archive's clicks into a ClickSampler by stick, pressure, ridge
 * and take, first with the shipped archive and then with small archives built by clickgen's
 * writer. The fixture collects named entries, writes them to bytes, wraps them in a ClickArchive
 * and loads them with stdout captured, so a test can check the filled slots, the count returned
 * and any printed message. The count returned is the number of clicks filed, compared against
 * numSticks × numPressures × numRidges. The last test pins the names and the program and
 * pressure-step mapping from ClickBankLayout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "BinaryData.h"
#include "content/ClickArchive.h"
#include "engine/ClickBankLayout.h"
#include "engine/ClickBankLoader.h"
#include "engine/ClickSampler.h"
#include "tools/clickgen/ArchiveWriter.h"

using namespace wexla;
using namespace ClickBankLayout;

namespace
{
// The shipped archive fills the programs of every stick and pressure, a slot for every ridge, each
// with at least one take, and nothing else.
TEST (ClickBankLoaderTest, FilesTheWholeShippedBank)
{
    const ClickArchive archive (BinaryData::samples_zmub, (size_t) BinaryData::samples_zmubSize);
    auto sampler = std::make_unique<ClickSampler>();
    ASSERT_EQ (loadClickBank (archive, *sampler), numSticks * numPressures * numRidges);

    for (int program = 0; program < ClickSampler::numPrograms; ++program)
        for (int slot = 0; slot < ClickSampler::numSlots; ++slot)
        {
            // Program 0 and slot 0 are never filled, and every other program and slot holds a
            // click.
            const bool filled = program >= 1 && slot >= 1;
            const auto takes = sampler->getNumTakes (program, slot);
            ASSERT_EQ (takes > 0, filled) << program << "/" << slot;
            if (filled)
                ASSERT_EQ (takes, sampler->getNumTakes (1, 1)) << "every click has as many takes";
        }
}

// A small archive of clicks whose takes are told apart by their lengths.
struct LoaderFixture : ::testing::Test
{
    std::vector<clickgen::ArchiveEntry> entries;
    std::vector<uint8_t> bytes;
    std::unique_ptr<ClickSampler> sampler = std::make_unique<ClickSampler>();

    void add (const std::string& name, int frames)
    {
        // Every sample of a take is 100, one channel, so after decoding only the frame count tells
        // the takes apart.
        entries.push_back ({ name, clickgen::encodeClickStream (std::vector<int32_t> ((size_t) frames, 100), 1) });
    }

    // Every click of the bank with the given number of takes; take t of a click lasts 100 + t frames.
    void addBank (int takes)
    {
        for (int stick = 0; stick < numSticks; ++stick)
            for (int pressure = 0; pressure < numPressures; ++pressure)
                for (int ridge = 0; ridge < numRidges; ++ridge)
                    for (int take = 0; take < takes; ++take)
                        add (clickName (stick, pressure, ridge, take), 100 + take);
    }

    int load()
    {
        bytes = clickgen::writeArchive (entries);
        const ClickArchive archive (bytes.data(), bytes.size());
        // Stdout is captured around the load alone, so output holds only what loadClickBank
        // printed.
        testing::internal::CaptureStdout();
        const auto loaded = loadClickBank (archive, *sampler);
        output = testing::internal::GetCapturedStdout();
        return loaded;
    }

    std::string output;
};

TEST_F (LoaderFixture, FilesEveryTakeOfAClickInItsSlot)
{
    addBank (3);
    ASSERT_EQ (load(), numSticks * numPressures * numRidges);
    EXPECT_EQ (output, "");

    EXPECT_EQ (sampler->getNumTakes (programOf (1, 3), slotOf (14)), 3);
    std::set<int> lengths;
    // The test expects twenty picks to reach each of the three takes; the set keeps each length
    // once, whatever the order.
    for (int i = 0; i < 20; ++i)
        lengths.insert (sampler->selectTake (programOf (2, 5), slotOf (35))->numFrames);
    EXPECT_EQ (lengths, (std::set<int> { 100, 101, 102 }));
}

TEST_F (LoaderFixture, AClickWithoutItsFirstTakeEndsTheLoadWithTheMessage)
{
    addBank (1);
    // The three-argument name is the one addBank gave take 0, so removing it leaves stick 1,
    // pressure 0, ridge 0 with no first take.
    const auto missing = clickName (1, 0, 0);
    entries.erase (std::remove_if (entries.begin(), entries.end(), [&] (const auto& e) { return e.name == missing; }),
                   entries.end());

    // Loading stops at that click: only stick 0's numPressures × numRidges clicks are filed,
    // nothing from stick 1 on, and the message is printed once.
    EXPECT_EQ (load(), numPressures * numRidges);
    EXPECT_EQ (output, "Could not read file from arch!\n");
    EXPECT_EQ (sampler->getNumTakes (programOf (0, 5), slotOf (35)), 1);
    EXPECT_EQ (sampler->getNumTakes (programOf (1, 0), slotOf (0)), 0);
    EXPECT_EQ (sampler->getNumTakes (programOf (2, 5), slotOf (35)), 0);
}

TEST_F (LoaderFixture, TakesAfterAGapAreNotFiled)
{
    addBank (1);
    add (clickName (0, 0, 0, 1), 200);
    add (clickName (0, 0, 0, 3), 300); // take 3 is missing, so take 4 is never asked for
    ASSERT_EQ (load(), numSticks * numPressures * numRidges);
    // Take indices 0 and 1 are filed; with index 2 absent, the 300-frame entry at index 3 stays
    // unused.
    EXPECT_EQ (sampler->getNumTakes (programOf (0, 0), slotOf (0)), 2);
}

TEST (ClickBankLayoutTest, NamesAndPlacesClicksAsTheArchiveAndTheSamplerCountThem)
{
    EXPECT_EQ (clickName (0, 0, 0), "wexla_stick1_pressure1_01.tsq");
    EXPECT_EQ (clickName (1, 3, 14), "wexla_stick2_pressure4_15.tsq");
    EXPECT_EQ (clickName (2, 5, 35, 3), "wexla_stick3_pressure6_36_take4.tsq");
    // The three cases fit 1 + 6 × stick + pressure: (0, 0) gives 1, (1, 0) gives 7 and (2, 5)
    // gives 1 + 12 + 5 = 18.
    EXPECT_EQ (programOf (0, 0), 1);
    EXPECT_EQ (programOf (1, 0), 7);
    EXPECT_EQ (programOf (2, 5), 18);
    // Values just below 1, including 127/128, land in step 5 and not beyond it.
    EXPECT_EQ (pressureStepOf (0.9999f), 5);
    EXPECT_EQ (pressureStepOf (127.0f / 128.0f), 5);
}
} // namespace
