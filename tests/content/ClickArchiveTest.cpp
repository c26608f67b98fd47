/*
 * Checks ClickArchive lookups against archives built by clickgen::writeArchive and against the
 * archive shipped in BinaryData. The helpers read and patch the tables by hand. There is a 32-byte
 * header whose bytes 4 to 7 hold the entry count. Each row has a 64-byte name, a 4-byte offset at
 * 32 + 64 × count and a 4-byte size at 32 + 68 × count, and the entry data starts at 32 + 72 ×
 * count. Damaged copies, wrapped in GuardedBytes, must give no entry rather than a read outside
 * the bytes. The shipped archive is checked entry by entry against the bank's layout.
 */
#include <gtest/gtest.h>

#include <BinaryData.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "content/ClickArchive.h"
#include "engine/ClickBankLayout.h"
#include "content/GuardedBytes.h"
#include "engine/ClickStreamDecoder.h"
#include "tools/clickgen/ArchiveWriter.h"

using namespace wexla;

namespace
{
    ClickArchive openArchive (const GuardedBytes& bytes)
    {
        // Opens over the guarded copy, so any data pointer found points into guarded.data(), not
        // the source vector.
        return ClickArchive (bytes.data(), bytes.getSize());
    }

    std::vector<uint8_t> entryBytes (uint8_t fill, size_t length)
    {
        std::vector<uint8_t> bytes (length, fill);
        // Each entry starts with the same four letters the shipped clicks carry; the rest is the
        // fill byte that the tests use to tell entries apart.
        std::memcpy (bytes.data(), "yplo", 4);
        return bytes;
    }

    // Three entries of different lengths, one name a prefix of another.
    std::vector<clickgen::ArchiveEntry> smallArchiveEntries()
    {
        // The last entry is 16 bytes, the shortest size still found, as the size 15 case below
        // shows.
        return { { "first.tsq", entryBytes (1, 20) },
                 { "first.tsq.bak", entryBytes (2, 33) },
                 { "last.tsq", entryBytes (3, 16) } };
    }

    uint32_t rowOffset (const std::vector<uint8_t>& archive, uint32_t count, uint32_t row)
    {
        uint32_t value = 0;
        // The offsets follow count 64-byte names: with 3 rows, row 2's offset sits at 32 + 192 + 8
        // = 232.
        std::memcpy (&value, archive.data() + 32 + 64 * count + 4 * row, 4);
        return value;
    }

    void setSizeField (std::vector<uint8_t>& archive, uint32_t count, uint32_t row, uint32_t value)
    {
        // The sizes follow the offsets 4 × count bytes further on, hence 68 per row.
        std::memcpy (archive.data() + 32 + 68 * count + 4 * row, &value, 4);
    }

    void setOffsetField (std::vector<uint8_t>& archive, uint32_t count, uint32_t row, uint32_t value)
    {
        std::memcpy (archive.data() + 32 + 64 * count + 4 * row, &value, 4);
    }

    bool isFound (const ClickArchive& archive, const char* name)
    {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        return archive.findEntry (name, data, size);
    }
}

//==============================================================================
TEST (ClickArchive, FindsEveryEntryWhereTheTablesPutIt)
{
    const auto entries = smallArchiveEntries();
    const auto bytes = clickgen::writeArchive (entries);
    const GuardedBytes guarded (bytes);
    const auto archive = openArchive (guarded);
    ASSERT_EQ (3u, archive.getNumEntries());

    for (uint32_t row = 0; row < entries.size(); ++row)
    {
        SCOPED_TRACE (entries[row].name);
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        ASSERT_TRUE (archive.findEntry (entries[row].name.c_str(), data, size));
        // The pointer must lie in the archive at the row's stored offset, not in a copy.
        EXPECT_EQ (guarded.data() + rowOffset (bytes, 3, row), data);
        EXPECT_EQ (entries[row].bytes, std::vector<uint8_t> (data, data + size));
    }
}

TEST (ClickArchive, MatchesWholeNamesOnly)
{
    const GuardedBytes guarded (clickgen::writeArchive (smallArchiveEntries()));
    const auto archive = openArchive (guarded);

    // Prefixes, longer names, a different case, the empty name and an unrelated name all miss;
    // only an exact, case-sensitive match counts.
    for (const char* name : { "first", "first.ts", "first.tsq.", "first.tsq.bak2", "last.tsqx", "Last.tsq", "", "x" })
        EXPECT_FALSE (isFound (archive, name)) << name;

    // A null name must be a plain miss.
    EXPECT_FALSE (isFound (archive, nullptr));
}

TEST (ClickArchive, TheFirstRowWithANameWins)
{
    const auto bytes = clickgen::writeArchive ({ { "twin", entryBytes (7, 17) }, { "twin", entryBytes (8, 18) } });
    const auto archive = ClickArchive (bytes.data(), bytes.size());
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE (archive.findEntry ("twin", data, size));
    EXPECT_EQ (17u, size);
    // Byte 16 is the last of 17, so both the fill and the size show that the first twin was
    // returned.
    EXPECT_EQ (7, data[16]);
}

TEST (ClickArchive, FindsNamesStoredOutOfOrderAndKeepsTheFirstOfATwin)
{
    // Rows not in name order, a twin three rows apart and names that sort next to each other.
    auto bytes = clickgen::writeArchive ({ { "m", entryBytes (1, 16) },
                                           { "b", entryBytes (2, 17) },
                                           { "z", entryBytes (3, 18) },
                                           { "bb", entryBytes (4, 19) },
                                           { "b", entryBytes (5, 20) },
                                           { "a", entryBytes (6, 21) } });
    const auto archive = ClickArchive (bytes.data(), bytes.size());

    const struct
    {
        const char* name;
        uint8_t fill;
    } cases[] = { { "a", 6 }, { "b", 2 }, { "bb", 4 }, { "m", 1 }, { "z", 3 } };

    for (const auto& c : cases)
    {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        ASSERT_TRUE (archive.findEntry (c.name, data, size)) << c.name;
        // The last byte is the fill, since every entry here is longer than its four letters.
        EXPECT_EQ (c.fill, data[size - 1]) << c.name;
    }

    for (const char* name : { "", "0", "ba", "c", "zz" })
        EXPECT_FALSE (isFound (archive, name)) << name;

    // The first "b" made unusable: the later twin does not stand in for it.
    setSizeField (bytes, 6, 1, 3);
    const auto damaged = ClickArchive (bytes.data(), bytes.size());
    EXPECT_FALSE (isFound (damaged, "b"));
    EXPECT_TRUE (isFound (damaged, "bb"));
}

TEST (ClickArchive, FailedLookupsLeaveTheResultsAlone)
{
    const auto bytes = clickgen::writeArchive (smallArchiveEntries());
    const auto archive = ClickArchive (bytes.data(), bytes.size());
    const uint8_t marker = 0;
    const uint8_t* data = &marker;
    uint32_t size = 1234;
    EXPECT_FALSE (archive.findEntry ("missing", data, size));
    // A miss must leave both outputs as they were.
    EXPECT_EQ (&marker, data);
    EXPECT_EQ (1234u, size);
}

//==============================================================================
// Damaged archives: every lookup must stay inside the bytes and simply find nothing.

TEST (ClickArchive, ArchivesWithoutRoomForTheirTablesHaveNoEntries)
{
    const auto good = clickgen::writeArchive (smallArchiveEntries());

    struct Case { const char* what; std::vector<uint8_t> bytes; };
    std::vector<Case> cases {
        { "empty", {} },
        { "shorter than the header", std::vector<uint8_t> (good.begin(), good.begin() + 31) },
        { "tables cut off", std::vector<uint8_t> (good.begin(), good.begin() + 32 + 72 * 3 - 1) },
        { "no entries", clickgen::writeArchive ({}) },
    };

    auto hugeCount = good;
    // Byte 7 is the top byte of the little-endian count, so 0x40 there makes the count at least
    // 0x40000000, whose tables cannot fit.
    hugeCount[7] = 0x40;
    cases.push_back ({ "count far beyond the size", hugeCount });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const GuardedBytes guarded (c.bytes);
        const auto archive = openArchive (guarded);
        EXPECT_EQ (0u, archive.getNumEntries());
        EXPECT_FALSE (isFound (archive, "first.tsq"));
    }

    // A null pointer gives no entries even with a nonzero size.
    EXPECT_EQ (0u, ClickArchive (nullptr, 1000).getNumEntries());
}

TEST (ClickArchive, RowsThatPointOutsideTheArchiveAreMissing)
{
    const auto good = clickgen::writeArchive (smallArchiveEntries());
    // Row 2's offset, used below to show that an entry ending exactly at the archive's end is
    // accepted.
    const auto lastOffset = rowOffset (good, 3, 2);

    struct Case { const char* what; uint32_t row; bool setOffset; uint32_t value; };
    // Row 2 is 16 bytes ending at the archive's end, so size 17 overruns by one. Size 0xFFFFFFFF
    // and offset 0xFFFFFFF8 make offset plus size wrap in 32 bits, which must not pass as a small
    // value.
    const Case cases[] {
        { "size 0", 2, false, 0 },
        { "shorter than a click header", 2, false, 15 },
        { "one byte past the end", 2, false, 17 },
        { "size wrapping past 4 GB", 2, false, 0xFFFFFFFFu },
        { "offset past the end", 0, true, (uint32_t) good.size() },
        { "offset wrapping past 4 GB", 2, true, 0xFFFFFFF8u },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto bytes = good;
        if (c.setOffset)
            setOffsetField (bytes, 3, c.row, c.value);
        else
            setSizeField (bytes, 3, c.row, c.value);

        const GuardedBytes guarded (bytes);
        const auto archive = openArchive (guarded);
        // Row 0 or row 2 is damaged, while row 1 must still be found.
        EXPECT_FALSE (isFound (archive, c.row == 0 ? "first.tsq" : "last.tsq"));
        // The other rows are untouched.
        EXPECT_TRUE (isFound (archive, "first.tsq.bak"));
    }

    // The last entry ending exactly at the end is fine.
    EXPECT_EQ (good.size(), (size_t) lastOffset + 16);
}

TEST (ClickArchive, AStoredNameWithoutItsTerminatorMatchesNothing)
{
    // 63 letters fill a 64-byte name field up to its last byte, which holds the terminating zero.
    const std::string longest (63, 'n');
    auto bytes = clickgen::writeArchive ({ { longest, entryBytes (1, 16) } });
    const auto archive = ClickArchive (bytes.data(), bytes.size());
    EXPECT_TRUE (isFound (archive, longest.c_str()));

    // Fill the field's last byte: the stored name now runs to the field's end without a zero.
    bytes[32 + 63] = 'n';
    const GuardedBytes guarded (bytes);
    const auto damaged = openArchive (guarded);
    // Neither the 64 letters that now fill the field nor the 63 it held before may match.
    const std::string overlong (64, 'n');
    EXPECT_FALSE (isFound (damaged, overlong.c_str()));
    EXPECT_FALSE (isFound (damaged, longest.c_str()));
}

//==============================================================================
// The archive that ships inside the plug-in.

namespace
{
    const uint8_t* shippedBytes() { return reinterpret_cast<const uint8_t*> (BinaryData::samples_zmub); }

    ClickArchive shippedArchive()
    {
        return ClickArchive (shippedBytes(), (size_t) BinaryData::samples_zmubSize);
    }

    uint32_t readU32 (const uint8_t* p)
    {
        // Assembles little-endian values byte by byte, apart from ClickArchive's own reading and
        // independent of the machine's byte order.
        return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
    }
}

TEST (ShippedArchive, FindsTheFirstAndLastClicks)
{
    const auto archive = shippedArchive();

    for (const char* name : { "wexla_stick1_pressure1_01.tsq", "wexla_stick3_pressure6_36.tsq" })
    {
        SCOPED_TRACE (name);
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        ASSERT_TRUE (archive.findEntry (name, data, size));
        EXPECT_EQ (0, std::memcmp (data, "yplo", 4));
        // An entry's size is its stream length, stored at byte 4, plus its 16-byte header.
        EXPECT_EQ (readU32 (data + 4) + 16, size);
    }
}

TEST (ShippedArchive, DoesNotFindNamesOutsideTheBank)
{
    const auto archive = shippedArchive();

    // Ridge numbers without the leading zero or at 00 and 37, stick 0 and 4, pressure 7, wrong
    // extensions and upper case must all miss.
    for (const char* name : { "wexla_stick1_pressure1_1.tsq", "wexla_stick1_pressure1_00.tsq", "wexla_stick1_pressure1_37.tsq",
                              "wexla_stick4_pressure1_01.tsq", "wexla_stick0_pressure1_01.tsq", "wexla_stick1_pressure7_01.tsq",
                              "wexla_stick1_pressure1_01.tsq2", "wexla_stick1_pressure1_01.ts", "WEXLA_stick1_pressure1_01.tsq" })
        EXPECT_FALSE (isFound (archive, name)) << name;
}

// Every take of every click of the bank, as the bank's layout names them, once each.
TEST (ShippedArchive, HoldsEveryTakeOfEveryClickOnceWithItsHeader)
{
    using namespace wexla::ClickBankLayout;
    const auto* bytes = shippedBytes();
    const auto archive = shippedArchive();
    constexpr uint32_t clicks = numSticks * numPressures * numRidges;
    const auto entries = archive.getNumEntries();
    // The entries must split evenly into whole takes of the bank, between 4 and maxTakes of them.
    ASSERT_EQ (0u, entries % clicks);
    const auto takes = (int) (entries / clicks);
    ASSERT_GE (takes, 4);
    ASSERT_LE (takes, maxTakes);
    // The header: four letters, the count at byte 4 equal to getNumEntries, and zeros up to byte
    // 32.
    EXPECT_EQ (0, std::memcmp (bytes, "zmub", 4));
    EXPECT_EQ (entries, readU32 (bytes + 4));
    for (int i = 8; i < 32; ++i)
        EXPECT_EQ (0, bytes[i]) << "reserved byte " << i;

    std::set<std::string> stored;
    for (uint32_t row = 0; row < entries; ++row)
    {
        const auto* field = reinterpret_cast<const char*> (bytes + 32 + 64 * row);
        // Each name needs its zero within its 64 bytes. The row count equals the number of
        // expected names, so equal sets also rule out duplicate rows.
        EXPECT_LT (strnlen (field, 64), 64u) << "row " << row;
        stored.insert (std::string (field, strnlen (field, 64)));
    }

    std::set<std::string> expected;
    for (int s = 0; s < numSticks; ++s)
        for (int p = 0; p < numPressures; ++p)
            for (int r = 0; r < numRidges; ++r)
                for (int t = 0; t < takes; ++t)
                    expected.insert (clickName (s, p, r, t));

    EXPECT_EQ (expected, stored);
    // Indices are zero-based and names one-based: stick 1, pressure 3, ridge 14 names stick2,
    // pressure4, 15.
    EXPECT_EQ (clickName (1, 3, 14), "wexla_stick2_pressure4_15.tsq") << "the first take keeps the name it always had";

    for (const auto& name : expected)
    {
        SCOPED_TRACE (name);
        const uint8_t* entry = nullptr;
        uint32_t size = 0;
        ASSERT_TRUE (archive.findEntry (name.c_str(), entry, size));
        EXPECT_EQ (0, std::memcmp (entry, "yplo", 4));
        EXPECT_EQ (size - 16, readU32 (entry + 4));
        EXPECT_GE (readU32 (entry + 8), 437u);
        EXPECT_LE (readU32 (entry + 8), 4824u);
        // Bytes 12 and 13 form a little-endian 16-bit field.
        EXPECT_EQ (32, entry[12] | (entry[13] << 8));
        EXPECT_EQ (1, entry[14]);
        EXPECT_EQ (16, entry[15]);
    }
}

TEST (ShippedArchive, EntriesTileTheDataAreaInTableOrder)
{
    const auto* bytes = shippedBytes();
    const auto entries = readU32 (bytes + 4);
    // Data begins right after the three tables. Each row must start where the previous one ended,
    // and the last must end at the archive's size, so there are no gaps, overlaps or trailing
    // bytes.
    uint64_t expectedOffset = 32 + 72 * (uint64_t) entries;

    for (uint32_t row = 0; row < entries; ++row)
    {
        const auto offset = readU32 (bytes + 32 + 64 * entries + 4 * row);
        const auto size = readU32 (bytes + 32 + 68 * entries + 4 * row);
        ASSERT_EQ (expectedOffset, offset) << "row " << row;
        expectedOffset += size;
    }

    EXPECT_EQ ((uint64_t) BinaryData::samples_zmubSize, expectedOffset);
}

TEST (ShippedArchive, EveryClicksFramesFitInItsStream)
{
    const auto* bytes = shippedBytes();
    const auto entries = readU32 (bytes + 4);

    for (uint32_t row = 0; row < entries; ++row)
    {
        const auto* entry = bytes + readU32 (bytes + 32 + 64 * entries + 4 * row);
        const auto streamLength = readU32 (entry + 4);
        const auto frames = readU32 (entry + 8);

        // Walk the block headers only: each frame of a block takes its width plus a sign bit.
        BitReader reader { entry + 16, streamLength, 0 };
        for (uint32_t blockStart = 0; blockStart < frames; blockStart += 32)
        {
            const auto width = reader.readBits (5);
            // A block covers up to 32 frames and the last may be shorter: 437 frames make 13 full
            // blocks and one of 21.
            reader.position += (uint64_t) std::min (32u, frames - blockStart) * (width + 1);
        }

        // The bit position after the last block must stay within the stream's length in bits.
        EXPECT_LE (reader.position, 8 * (uint64_t) streamLength) << "row " << row;
    }
}
