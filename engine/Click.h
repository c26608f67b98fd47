#pragma once

#include <cstdint>

namespace wexla
{
// One take of a click as the sampler plays it: an encoded entry of the click archive, decoded while
// it plays.
struct Click
{
    const uint8_t* entry = nullptr; // the encoded entry, starting at its 16-byte header
    uint32_t entrySize = UINT32_MAX; // bytes of the entry; the decoder reads nothing beyond them
    int32_t numFrames = 0;
    int32_t numChannels = 1;
};
} // namespace wexla
