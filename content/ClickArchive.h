#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wexla
{
// Reader of the click archive: a header ("zmub", entry count, three reserved words), a table of
// 64-byte names, a table of offsets, a table of sizes and the entries themselves. The tables are
// read straight from the given bytes, which must outlive the reader; only an index of the rows in
// name order is built, so a lookup is a binary search rather than a scan of every name.
//
// Every lookup stays inside the given bytes: an archive whose tables do not fit has no entries, and
// a row whose entry would reach past the end is treated as missing.
class ClickArchive
{
public:
    static constexpr size_t headerSize = 32;
    static constexpr size_t nameFieldSize = 64;
    static constexpr size_t rowSize = nameFieldSize + 4 + 4;
    static constexpr uint32_t minEntrySize = 16;  // an entry starts with its click header

    ClickArchive (const void* archiveData, size_t archiveSize);

    // Finds the first row whose name equals name (up to its terminating zero). On success sets data
    // to the entry's first byte and size to its length in bytes; otherwise leaves both untouched.
    bool findEntry (const char* name, const uint8_t*& data, uint32_t& size) const noexcept;

    // The number of rows, or 0 when the header or the tables do not fit in the archive.
    uint32_t getNumEntries() const noexcept { return numEntries; }

private:
    const char* nameField (uint32_t row) const noexcept;
    uint32_t readTable (size_t tableStart, uint32_t row) const noexcept;

    const uint8_t* source = nullptr;
    size_t size = 0;
    uint32_t numEntries = 0;
    // Every row, ordered by name and, among equal names, by row.
    std::vector<uint32_t> rowsByName;
};
} // namespace wexla
