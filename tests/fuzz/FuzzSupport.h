#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What the fuzz targets share: a reader that turns the fuzzer's bytes into choices, and a check that
// stops the program with a message, which libFuzzer records as a finding together with its input.

inline void fuzzCheck (bool holds, const char* what)
{
    if (holds)
        return;

    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// One object for the whole run, made on first use and never destroyed: making a plug-in instance or
// a sampler for every input would measure little but their creation.
template <typename Object>
Object& keptForTheRun()
{
    static auto* object = new Object();
    return *object;
}

// Takes choices from the front of the input; once it is used up every choice is 0 (or the low end).
class FuzzInput
{
public:
    FuzzInput (const uint8_t* data, size_t size) noexcept : bytes (data), remainingBytes (data != nullptr ? size : 0) {}

    size_t remaining() const noexcept { return remainingBytes; }

    uint8_t byte() noexcept
    {
        if (remainingBytes == 0)
            return 0;

        --remainingBytes;
        return *bytes++;
    }

    // numBytes is at most 4.
    uint32_t littleEndian (int numBytes) noexcept
    {
        uint32_t value = 0;
        for (int i = 0; i < numBytes; ++i)
            value |= (uint32_t) byte() << (8 * i);
        return value;
    }

    // A value from low to high inclusive, read from as many bytes as the span needs.
    int64_t range (int64_t low, int64_t high) noexcept
    {
        const auto span = (uint64_t) (high - low);
        int numBytes = 0;
        while (numBytes < 4 && (span >> (8 * numBytes)) != 0)
            ++numBytes;

        return low + (int64_t) ((uint64_t) littleEndian (numBytes) % (span + 1));
    }

    // Up to maxBytes of the input as they stand; sets numTaken to how many there were.
    const uint8_t* take (size_t maxBytes, size_t& numTaken) noexcept
    {
        numTaken = std::min (maxBytes, remainingBytes);
        const auto* start = bytes;
        bytes += numTaken;
        remainingBytes -= numTaken;
        return start;
    }

private:
    const uint8_t* bytes;
    size_t remainingBytes;
};
