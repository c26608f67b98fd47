#pragma once

#include <cstdint>

namespace wexla
{
// The click archive and the click stream store their numbers little-endian, whatever the machine.
inline uint16_t readLittleEndian16 (const uint8_t* p) noexcept
{
    return (uint16_t) (p[0] | (p[1] << 8));
}

inline uint32_t readLittleEndian32 (const uint8_t* p) noexcept
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}
} // namespace wexla
