#include "ClickStreamDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../common/LittleEndian.h"

namespace wexla
{
namespace
{
    constexpr int widthBits = 5;

    static_assert (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the fast bit reader loads words as little-endian");

    // Reverses the order of the bits within each 16-bit half, in steps the compiler can vectorise.
    inline uint32_t mirrorHalves (uint32_t x) noexcept
    {
        x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
        x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
        x = ((x >> 4) & 0x0f0f0f0fu) | ((x & 0x0f0f0f0fu) << 4);
        return ((x >> 8) & 0x00ff00ffu) | ((x & 0x00ff00ffu) << 8);
    }

    // Reverses the order of all 32 bits.
    inline uint32_t mirror32 (uint32_t x) noexcept
    {
        x = mirrorHalves (x);
        return (x >> 16) | (x << 16);
    }

    // Turns fields of w magnitude bits (1 to 31, mirrored) and a sign bit above them into scaled samples.
    // A loop the compiler vectorises; the integer steps and the division are those of one sample at a time.
    void unpackFields (const uint32_t* __restrict fields, float* __restrict values, int count, int w, float scale) noexcept
    {
        if (w == 0)
        {
            // No magnitude bits: every sample is 0, whatever its sign bit says.
            std::fill_n (values, count, 0.0f);
            return;
        }

        const auto signBit = (uint32_t) w;
        const auto negate = [&] (int j, int32_t magnitude)
        {
            const auto negative = (int32_t) ((fields[j] >> signBit) & 1u);
            // Two's complement negation when the sign bit is set.
            return (magnitude ^ -negative) + negative;
        };

        if (w <= 16)
        {
            // The magnitude lies in the low 16 bits: mirrored there, without the rotation of a full
            // word, which the vector unit has no instruction for.
            const auto shift = (uint32_t) (16 - w);
            for (int j = 0; j < count; ++j)
                values[j] = (float) negate (j, (int32_t) ((mirrorHalves (fields[j]) & 0xffffu) >> shift)) / scale;
        }
        else
        {
            for (int j = 0; j < count; ++j)
                values[j] = (float) negate (j, (int32_t) (mirror32 (fields[j]) >> (32 - w))) / scale;
        }
    }

    // The stream hands out bits least significant first, but a field is written most significant bit
    // first: a field of w bits (1 to 31) taken as a plain little-endian number comes out mirrored.
    uint32_t mirror (uint32_t x, int w) noexcept
    {
        return mirror32 (x) >> (32 - w);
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

ClickStreamHeader ClickStreamHeader::read (const uint8_t* entry) noexcept
{
    ClickStreamHeader header;
    std::memcpy (header.magic, entry, 4);
    header.streamLength = readLittleEndian32 (entry + 4);
    header.frameCount = readLittleEndian32 (entry + 8);
    header.blockLength = readLittleEndian16 (entry + 12);
    header.channelCount = entry[14];
    header.sampleBits = entry[15];
    return header;
}

void ClickStreamDecoder::reset (const uint8_t* entry, uint32_t entrySize) noexcept
{
    header = {};
    stream = nullptr;
    reader = {};
    frameIndex = 0;

    if (entry != nullptr && entrySize >= sizeof (ClickStreamHeader))
    {
        header = ClickStreamHeader::read (entry);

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
        // The fields are cut out one by one, then mirrored, signed and scaled in a loop the compiler
        // vectorises: the same integer steps and the same division as decodeSample.
        constexpr int pieceLength = 64;
        const int w = widths[0];
        const int n = w + 1;
        const auto fieldMask = (1ull << n) - 1;
        uint32_t fields[pieceLength];
        float values[pieceLength];

        for (int done = 0; done < count;)
        {
            const auto piece = std::min (pieceLength, count - done);
            int k = 0;
            for (; k < piece && position + 64 <= endBit; ++k, position += (uint64_t) n)
            {
                uint64_t word;
                std::memcpy (&word, data + (position >> 3), sizeof (word));
                fields[k] = (uint32_t) ((word >> (position & 7)) & fieldMask);
            }

            unpackFields (fields, values, k, w, scale);

            // Near the end of the stream, one sample at a time.
            for (; k < piece; ++k)
                values[k] = decodeSample (w);

            for (int j = 0; j < piece; ++j)
                out[(done + j) * stride] = values[j];
            done += piece;
        }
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
} // namespace wexla
