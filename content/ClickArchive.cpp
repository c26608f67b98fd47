#include "ClickArchive.h"

#include <algorithm>
#include <cstring>

#include "../common/LittleEndian.h"

namespace wexla
{
ClickArchive::ClickArchive (const void* archiveData, size_t archiveSize)
    : source (static_cast<const uint8_t*> (archiveData)),
      size (archiveData != nullptr ? archiveSize : 0)
{
    if (size < headerSize)
        return;

    const auto count = readLittleEndian32 (source + 4);

    // A count whose tables would not fit means the bytes are not an archive we can read.
    if ((uint64_t) count * rowSize > (uint64_t) (size - headerSize))
        return;

    numEntries = count;
    rowsByName.resize (numEntries);
    for (uint32_t row = 0; row < numEntries; ++row)
        rowsByName[row] = row;

    // strncmp stops at the first zero, so a name compares as the text before its terminator; a
    // field without one compares as all 64 bytes, which no shorter name can equal.
    std::sort (rowsByName.begin(), rowsByName.end(), [this] (uint32_t a, uint32_t b)
    {
        const auto order = std::strncmp (nameField (a), nameField (b), nameFieldSize);
        return order != 0 ? order < 0 : a < b;
    });
}

const char* ClickArchive::nameField (uint32_t row) const noexcept
{
    return reinterpret_cast<const char*> (source + headerSize + (size_t) row * nameFieldSize);
}

uint32_t ClickArchive::readTable (size_t tableStart, uint32_t row) const noexcept
{
    return readLittleEndian32 (source + tableStart + (size_t) row * 4);
}

bool ClickArchive::findEntry (const char* name, const uint8_t*& data, uint32_t& entrySize) const noexcept
{
    // A stored name needs its terminating zero inside the field, so a longer name matches nothing.
    if (name == nullptr || numEntries == 0 || ::strnlen (name, nameFieldSize) == nameFieldSize)
        return false;

    const auto first = std::lower_bound (rowsByName.begin(), rowsByName.end(), name, [this] (uint32_t row, const char* wanted)
    {
        return std::strncmp (nameField (row), wanted, nameFieldSize) < 0;
    });

    if (first == rowsByName.end() || std::strncmp (nameField (*first), name, nameFieldSize) != 0)
        return false;

    const auto row = *first;
    const auto offsetTable = headerSize + (size_t) numEntries * nameFieldSize;
    const auto sizeTable = offsetTable + (size_t) numEntries * 4;
    const auto offset = readTable (offsetTable, row);
    const auto length = readTable (sizeTable, row);

    // Only the first row with the name counts, even when it turns out to be unusable.
    if (length < minEntrySize || (uint64_t) offset + length > size)
        return false;

    data = source + offset;
    entrySize = length;
    return true;
}
} // namespace wexla
