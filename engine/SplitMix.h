#pragma once

#include <cstdint>

namespace wexla
{
// A split-mix sequence: well mixed 64-bit values from a counter, the same on every machine.
struct SplitMix
{
    uint64_t state = 0;

    uint64_t next() noexcept
    {
        state += 0x9E3779B97F4A7C15ull;
        auto z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [low, high).
    double uniform (double low, double high) noexcept { return low + (high - low) * (double) (next() >> 11) * 0x1.0p-53; }
};
} // namespace wexla
