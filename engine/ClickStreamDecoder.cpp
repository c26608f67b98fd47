#include "ClickStreamDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    uint32_t readLittleEndian32 (const uint8_t* p) noexcept
    {
        return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
    }

    constexpr int widthBits = 5;

    static_assert (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the fast bit reader loads words as little-endian");

    struct ByteReversal
    {
        uint8_t table[256] {};

        constexpr ByteReversal()
        {
            for (int b = 0; b < 256; ++b)
                for (int i = 0; i < 8; ++i)
                    if ((b >> i) & 1)
                        table[b] |= (uint8_t) (0x80 >> i);
        }
    };

    constexpr ByteReversal byteReversal;

    // The stream hands out bits least significant first, but a field is written most significant bit
    // first: a field of w bits (1 to 31) taken as a plain little-endian number comes out mirrored.
    uint32_t mirror (uint32_t x, int w) noexcept
    {
        const auto* t = byteReversal.table;
        const auto reversed = ((uint32_t) t[x & 0xff] << 24) | ((uint32_t) t[(x >> 8) & 0xff] << 16)
                            | ((uint32_t) t[(x >> 16) & 0xff] << 8) | (uint32_t) t[x >> 24];
        return reversed >> (32 - w);
    }
}

//==============================================================================
uint32_t BitReader::readBit() noexcept
{
    if (position >= (uint64_t) length * 8)
        return 0;

    const auto bit = (uint32_t) (data[position >> 3] >> (position & 7)) & 1u;
    ++position;
    return bit;
}

uint32_t BitReader::readBits (int numBits) noexcept
{
    uint32_t value = 0;

    if (position + (uint64_t) numBits <= (uint64_t) length * 8)
    {
        // The whole field lies inside the stream: no bounds test per bit.
        for (int i = 0; i < numBits; ++i)
        {
            value = (value << 1) | ((uint32_t) (data[position >> 3] >> (position & 7)) & 1u);
            ++position;
        }

        return value;
    }

    for (int i = 0; i < numBits; ++i)
        value = (value << 1) | readBit();

    return value;
}

//==============================================================================
ClickStreamDecoder::ClickStreamDecoder() noexcept
{
    reset (nullptr, 0);
}

void ClickStreamDecoder::reset (const uint8_t* entry, uint32_t entrySize) noexcept
{
    header = {};
    stream = nullptr;
    reader = {};
    frameIndex = 0;

    if (entry != nullptr && entrySize >= sizeof (ClickStreamHeader))
    {
        std::memcpy (header.magic, entry, 4);
        header.streamLength = readLittleEndian32 (entry + 4);
        header.frameCount = readLittleEndian32 (entry + 8);
        header.blockLength = (uint16_t) (entry[12] | (entry[13] << 8));
        header.channelCount = entry[14];
        header.sampleBits = entry[15];

        stream = entry + sizeof (ClickStreamHeader);
        reader.data = stream;
        reader.length = header.streamLength;

        const auto available = entrySize - (uint32_t) sizeof (ClickStreamHeader);
        if (reader.length > available)
            reader.length = available;
    }

    // 2^(bits - 1) is formed in double precision; the subtraction happens in float.
    scale = (float) std::ldexp (1.0, (int) header.sampleBits - 1) - 1.0f;

    // Zero sample bits would give a scale of -0.5; treat such a stream as unscaled instead.
    if (! (scale > 0.0f))
        scale = 1.0f;
}

bool ClickStreamDecoder::isBlockStart() const noexcept
{
    // A block length of 0 makes the whole click one block.
    if (header.blockLength == 0)
        return frameIndex == 0;

    return frameIndex % header.blockLength == 0;
}

void ClickStreamDecoder::readWidths() noexcept
{
    for (int c = 0; c < header.channelCount; ++c)
        widths[c] = (int32_t) reader.readBits (widthBits);
}

void ClickStreamDecoder::rewind() noexcept
{
    reader.position = 0;
    frameIndex = 0;
}

int ClickStreamDecoder::framesToBlockEnd() const noexcept
{
    if (header.blockLength == 0)
        return INT32_MAX;

    return header.blockLength - frameIndex % header.blockLength;
}

void ClickStreamDecoder::decodeFrame (float* out) noexcept
{
    decodeFrames (out, 1, header.channelCount);
}

void ClickStreamDecoder::decodeFrames (float* out, int count, int stride) noexcept
{
    const int channels = header.channelCount;

    // A click without frames has nothing to play and nothing to advance over.
    if (header.frameCount == 0)
    {
        for (int k = 0; k < count; ++k)
            for (int c = 0; c < channels; ++c)
                out[k * stride + c] = 0.0f;

        return;
    }

    while (count > 0)
    {
        // Only a skip can leave the index at the end; the frame after the last one is the first one.
        if ((uint32_t) frameIndex >= header.frameCount)
            rewind();

        if (channels > 0 && isBlockStart())
            readWidths();

        // Frames up to the end of the block, or of the click, share their widths.
        const auto run = (int) std::min<int64_t> ({ count, framesToBlockEnd(),
                                                     (int64_t) header.frameCount - frameIndex });
        decodeRun (out, run, stride);
        out += run * stride;
        count -= run;
        frameIndex += run;

        if ((uint32_t) frameIndex == header.frameCount)
            rewind();
    }
}

void ClickStreamDecoder::decodeRun (float* out, int count, int stride) noexcept
{
    const int channels = header.channelCount;
    const auto* data = reader.data;
    const auto endBit = (uint64_t) reader.length * 8;
    auto position = reader.position;

    // One sample: its magnitude's w bits and its sign bit, taken as one little-endian field of w + 1 bits.
    const auto decodeSample = [&] (int w) noexcept
    {
        const int n = w + 1;
        uint64_t field = 0;

        if (position + 64 <= endBit)
        {
            uint64_t word;
            std::memcpy (&word, data + (position >> 3), sizeof (word));
            field = (word >> (position & 7)) & ((1ull << n) - 1);
        }
        else
        {
            // Near the end of the stream: bits past it read as zero.
            for (int i = 0; i < n; ++i)
            {
                const auto bit = position + (uint64_t) i;
                if (bit < endBit)
                    field |= (uint64_t) ((data[bit >> 3] >> (bit & 7)) & 1u) << i;
            }
        }

        position += (uint64_t) n;

        const auto magnitude = w > 0 ? mirror ((uint32_t) (field & ((1ull << w) - 1)), w) : 0u;
        const auto negative = ((field >> w) & 1u) != 0;
        const auto value = negative ? -(int64_t) magnitude : (int64_t) magnitude;
        return (float) value / scale;
    };

    if (channels == 1)
    {
        const int w = widths[0];
        for (int k = 0; k < count; ++k)
            out[k * stride] = decodeSample (w);
    }
    else
    {
        for (int k = 0; k < count; ++k, out += stride)
            for (int c = 0; c < channels; ++c)
                out[c] = decodeSample (widths[c]);
    }

    reader.position = position;
}

void ClickStreamDecoder::skipFrames (int count) noexcept
{
    const int64_t remaining = (int64_t) header.frameCount - frameIndex;
    if (count > remaining)
        count = (int) (remaining > 0 ? remaining : 0);

    const int channels = header.channelCount;

    while (count > 0)
    {
        if (channels > 0 && isBlockStart())
            readWidths();

        // Every frame of a block takes the same number of bits, so the rest of the block (or as
        // much of it as is skipped) is passed in one step.
        int framesInRun = count;

        if (header.blockLength > 0)
        {
            const int toBlockEnd = header.blockLength - frameIndex % header.blockLength;
            if (toBlockEnd < framesInRun)
                framesInRun = toBlockEnd;
        }

        uint64_t bitsPerFrame = 0;
        for (int c = 0; c < channels; ++c)
            bitsPerFrame += (uint64_t) (widths[c] > 0 ? widths[c] : 0) + 1;

        reader.position += bitsPerFrame * (uint64_t) framesInRun;
        frameIndex += framesInRun;
        count -= framesInRun;
    }
}
