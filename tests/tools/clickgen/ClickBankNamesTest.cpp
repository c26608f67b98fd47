// The archive's names: the loader finds every click by the name it has always asked for, and the
// takes beside it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ClickBank.h"
#include "WavFile.h"
#include "content/ClickArchive.h"

using namespace clickgen;

// ClickId counts from zero; the name counts stick, pressure and ridge from one, ridge in two
// digits, and only takes after the first add a suffix, so the last case expects numTakes to be 4.
TEST (ClickNames, TakeOneKeepsTheLoadersNameAndLaterTakesAddTheirNumber)
{
    const struct { ClickId click; const char* name; } cases[] {
        { { 0, 0, 0, 0 }, "wexla_stick1_pressure1_01.tsq" },
        { { 2, 5, 35, 0 }, "wexla_stick3_pressure6_36.tsq" },
        { { 0, 0, 0, 1 }, "wexla_stick1_pressure1_01_take2.tsq" },
        { { 1, 3, 9, numTakes - 1 }, "wexla_stick2_pressure4_10_take4.tsq" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.name, clickName (c.click));
}

TEST (ClickNames, TheArchiveHoldsEveryNameTheLoaderAsksForFirstAndThenTheTakes)
{
    // WEXLA_SOURCE_DIR is defined by the build.
    const auto bytes = readFile (WEXLA_SOURCE_DIR "/resources/samples.zmub");
    const wexla::ClickArchive archive (bytes.data(), bytes.size());
    ASSERT_EQ (numBankClicks, archive.getNumEntries());
    ASSERT_GE (numTakes, 4);

    // The names as the plug-in's loader spells them, in the order it asks for them, then each take.
    std::vector<std::string> expected;
    // Take is the outermost loop, so each take's 3 × 6 × 36 = 648 names follow the previous
    // take's.
    for (int take = 1; take <= numTakes; ++take)
        for (int stick = 1; stick <= 3; ++stick)
            for (int pressure = 1; pressure <= 6; ++pressure)
                for (int ridge = 1; ridge <= 36; ++ridge)
                {
                    char name[64];
                    std::snprintf (name, sizeof (name), "wexla_stick%d_pressure%d_%02d.tsq", stick, pressure, ridge);
                    std::string withTake = name;
                    if (take > 1)
                        withTake.insert (withTake.size() - 4, "_take" + std::to_string (take));
                    expected.push_back (withTake);
                }

    for (size_t row = 0; row < expected.size(); ++row)
    {
        // The names are read straight from the file: 32 bytes of header, then a 64-byte field per
        // entry in row order; strnlen stops at a null or after 64 bytes.
        const auto* field = reinterpret_cast<const char*> (bytes.data() + 32 + 64 * row);
        EXPECT_EQ (expected[row], std::string (field, strnlen (field, 64))) << "row " << row;

        const uint8_t* entry = nullptr;
        uint32_t size = 0;
        // Each name must also be found by the archive's own lookup, not only sit in the right row.
        EXPECT_TRUE (archive.findEntry (expected[row].c_str(), entry, size)) << expected[row];
    }
}
