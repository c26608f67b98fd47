/*
 * Tests ClickStreamDecoder against the click stream format: a 16-byte header holding the magic,
 * the stream length in bytes, the frame count, the block length, the channel count and the sample
 * bits, then a bit stream in which each block of frames opens with a 5-bit width per channel and
 * each sample is that many magnitude bits and a sign bit, divided by 2^(bits − 1) − 1. The
 * expected values come from a stream assembled by hand, from clickgen's encoder run on a table of
 * signals, and from a reader that takes the format one bit at a time over random bytes. A decoder
 * is reset on an entry before use; it then decodes one or many frames, skips frames, starts over
 * at the first frame after the last, and reads zeros past the stream or a given entry size.
 * Several tests decode from a GuardedBytes copy of the entry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "content/GuardedBytes.h"
#include "engine/ClickStreamDecoder.h"
#include "tools/clickgen/ClickStreamEncoder.h"

using namespace wexla;

namespace
{
    // Full scale for 16-bit samples is 2^15 − 1, the decoder's divisor for sampleBits 16, so
    // ±32767 comes out as exactly ±1.
    constexpr float scale16 = 32767.0f;

    // Writes value lowest byte first, the order the header uses for the stream length at offset 4
    // and the frame count at offset 8.
    void setLittleEndian32 (std::vector<uint8_t>& entry, size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            entry[offset + (size_t) i] = (uint8_t) (value >> (8 * i));
    }

    // Decodes frameCount frames (channelCount floats each) from a freshly reset decoder.
    std::vector<float> decodeAll (ClickStreamDecoder& decoder, const uint8_t* entry, uint32_t frames)
    {
        // Asking for more frames than the header holds runs on from the first frame again, which
        // the round-trip test relies on.
        decoder.reset (entry);
        const auto channels = decoder.getHeader().channelCount;
        // The channel count is read from the header, so out holds frames × channels floats, frame
        // after frame.
        std::vector<float> out ((size_t) frames * channels);

        for (uint32_t f = 0; f < frames; ++f)
            decoder.decodeFrame (out.data() + (size_t) f * channels);

        return out;
    }

    std::vector<float> expectedFloats (const std::vector<int32_t>& samples)
    {
        std::vector<float> out;
        for (auto s : samples)
            out.push_back ((float) s / scale16);
        return out;
    }

    // A small deterministic generator for test signals.
    uint32_t nextRandom (uint32_t& state)
    {
        // This is xorshift32 with shifts 13, 17 and 5; a nonzero state never becomes zero, so the
        // nonzero seeds used here keep producing values.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    struct RoundTripCase
    {
        std::string name;
        int channels;
        uint32_t frames;
        std::function<int32_t (uint32_t frame, int channel, uint32_t& random)> sample;
    };

    const std::vector<RoundTripCase>& roundTripCases()
    {
        // Built once; tests that take one case by index rely on the order: 0 is FullScaleNoise, 2
        // ShortLastBlock and 7 TwoChannels.
        static const std::vector<RoundTripCase> cases {
            { "FullScaleNoise", 1, 256, [] (uint32_t, int, uint32_t& r)
              { return (int32_t) (nextRandom (r) % 65535) - 32767; } },
            // Silent blocks in the middle and at the end get width 0 but still carry sign bits.
            { "SilentBlocks", 1, 32 * 6, [] (uint32_t f, int, uint32_t& r)
              { return (f / 32) % 2 == 1 ? 0 : (int32_t) (nextRandom (r) % 201) - 100; } },
            // 5 full blocks and a short one of 7 frames.
            { "ShortLastBlock", 1, 32 * 5 + 7, [] (uint32_t f, int, uint32_t&)
              { return (int32_t) ((f * 7919) % 3001) - 1500; } },
            { "FewerFramesThanOneBlock", 1, 5, [] (uint32_t f, int, uint32_t&)
              { return f % 2 == 0 ? (int32_t) f * 1000 : -(int32_t) f; } },
            { "SingleFrame", 1, 1, [] (uint32_t, int, uint32_t&) { return -12345; } },
            { "FullScaleExtremes", 1, 70, [] (uint32_t f, int, uint32_t&)
              { return f % 3 == 0 ? 32767 : (f % 3 == 1 ? -32767 : 0); } },
            // The most negative 16-bit value needs all 16 magnitude bits.
            { "MostNegative", 1, 33, [] (uint32_t f, int, uint32_t&) { return f == 32 ? -32768 : 1; } },
            { "TwoChannels", 2, 100, [] (uint32_t f, int c, uint32_t& r)
              { return c == 0 ? (int32_t) (nextRandom (r) % 1001) - 500 : (f < 40 ? 0 : 16000 - (int32_t) f * 100); } },
            { "TwoChannelsOneSilent", 2, 65, [] (uint32_t f, int c, uint32_t&)
              { return c == 1 ? 0 : (int32_t) f - 32; } },
        };
        return cases;
    }

    std::vector<int32_t> makeSignal (const RoundTripCase& c)
    {
        // A fixed seed gives the same signal on every call, so a test can build it, encode it and
        // compare without storing it.
        uint32_t random = 0x9e3779b9u;
        std::vector<int32_t> samples;
        // Samples are interleaved: all channels of frame 0, then all of frame 1, as the decoder
        // writes them.
        for (uint32_t f = 0; f < c.frames; ++f)
            for (int ch = 0; ch < c.channels; ++ch)
                samples.push_back (c.sample (f, ch, random));
        return samples;
    }
}

//==============================================================================
// A stream assembled bit by bit: 3 frames, blocks of 2, one channel.
//   block 0: width 2 (00010), frame 0: 11 + sign 1 (-3), frame 1: 01 + sign 0 (+1)
//   block 1: width 0 (00000), frame 2: sign 1 (zero magnitude)
// Bits in stream order 0 0 0 1 0 1 1 1 | 0 1 0 0 0 0 0 0 | 1, each byte filled from its lowest bit.
static const std::vector<uint8_t> handMadeEntry {
    'y', 'p', 'l', 'o', 3, 0, 0, 0, 3, 0, 0, 0, 2, 0, 1, 16,
    0xE8, 0x02, 0x01
};

TEST (ClickStreamDecoder, ReadsTheBitLayoutOfAHandMadeStream)
{
    ClickStreamDecoder decoder;
    // The header reads 3 bytes of stream, 3 frames, blocks of 2, one channel and 16-bit samples,
    // so the divisor is 32767.
    decoder.reset (handMadeEntry.data());

    EXPECT_EQ (0, std::memcmp (decoder.getHeader().magic, "yplo", 4));
    EXPECT_EQ (3u, decoder.getHeader().streamLength);
    EXPECT_EQ (3u, decoder.getHeader().frameCount);
    EXPECT_EQ (2, decoder.getHeader().blockLength);
    EXPECT_EQ (1, decoder.getHeader().channelCount);
    EXPECT_EQ (16, decoder.getHeader().sampleBits);

    float out[3] = {};
    for (auto& v : out)
        decoder.decodeFrame (&v);

    EXPECT_EQ (-3.0f / scale16, out[0]);
    EXPECT_EQ (1.0f / scale16, out[1]);
    // Sign 1 on a zero magnitude still yields plain zero.
    EXPECT_EQ (0.0f, out[2]);
    EXPECT_FALSE (std::signbit (out[2]));
}

TEST (ClickStreamDecoder, EncoderWritesTheSameBitsAsTheHandMadeStream)
{
    // The encoder gives a zero magnitude sign 0, so only the last bit differs.
    auto expected = handMadeEntry;
    expected.back() = 0x00;
    // The third argument sets the block length to 2, as in the hand-made header.
    EXPECT_EQ (expected, clickgen::encodeClickStream ({ -3, 1, 0 }, 1, 2));
}

TEST (ClickStreamDecoder, RoundTripsEncodedSignalsAndStartsOverAfterTheLastFrame)
{
    for (const auto& c : roundTripCases())
    {
        SCOPED_TRACE (c.name);
        const auto samples = makeSignal (c);
        const auto entry = clickgen::encodeClickStream (samples, c.channels);
        const GuardedBytes guarded (entry);

        ClickStreamDecoder decoder;
        // Decoding twice the frame count checks both the whole signal and that the decoder starts
        // over at frame 0 after the last frame; after exactly two passes its index is back at 0.
        const auto twice = decodeAll (decoder, guarded.data(), c.frames * 2);
        const auto half = (long) twice.size() / 2;
        EXPECT_EQ (expectedFloats (samples), std::vector<float> (twice.begin(), twice.begin() + half));
        EXPECT_EQ (expectedFloats (samples), std::vector<float> (twice.begin() + half, twice.end()));
        EXPECT_EQ (0, decoder.getFrameIndex());
    }
}

TEST (ClickStreamDecoder, FullScaleMagnitudesDecodeToExactlyPlusAndMinusOne)
{
    // The magnitude equals the 16-bit divisor of 32767, so the quotient is exactly 1 with no
    // rounding.
    const auto entry = clickgen::encodeClickStream ({ 32767, -32767 }, 1);
    ClickStreamDecoder decoder;
    EXPECT_EQ ((std::vector<float> { 1.0f, -1.0f }), decodeAll (decoder, entry.data(), 2));
}

TEST (ClickStreamDecoder, SpareBitsAfterTheLastFrameAreIgnored)
{
    const auto samples = makeSignal (roundTripCases()[2]);
    auto entry = clickgen::encodeClickStream (samples, 1);
    // The stream length is the entry size less the 16-byte header; the header is then rewritten to
    // cover the 19 filler bytes too, so the decoder has to stop by frame count, not at the
    // stream's end.
    const auto streamLength = (uint32_t) entry.size() - 16;

    // Filler of set bits would show up as loud samples if it were read as frames.
    entry.insert (entry.end(), 19, 0xFF);
    setLittleEndian32 (entry, 4, streamLength + 19);

    ClickStreamDecoder decoder;
    const auto frames = (uint32_t) samples.size();
    auto twice = decodeAll (decoder, entry.data(), frames * 2);
    EXPECT_EQ (expectedFloats (samples), std::vector<float> (twice.begin(), twice.begin() + frames));
    EXPECT_EQ (expectedFloats (samples), std::vector<float> (twice.begin() + frames, twice.end()));
}

TEST (ClickStreamDecoder, SkippingGivesTheSameFramesAsDecodingAllTheWay)
{
    for (const auto& c : roundTripCases())
    {
        SCOPED_TRACE (c.name);
        const auto samples = makeSignal (c);
        const auto entry = clickgen::encodeClickStream (samples, c.channels);
        const auto expected = expectedFloats (samples);
        const auto channels = (size_t) c.channels;
        ClickStreamDecoder decoder;

        // skip runs up to the frame count itself; out then holds frames − skip + 1 frames, for
        // ShortLastBlock's 167 frames with a skip of 160 that is frames 160 to 166 and then frame
        // 0 again.
        for (uint32_t skip = 0; skip <= c.frames; ++skip)
        {
            decoder.reset (entry.data());
            decoder.skipFrames ((int) skip);
            ASSERT_EQ ((int) skip, decoder.getFrameIndex());

            // The rest of the click, then the first frame again.
            std::vector<float> out ((c.frames - skip + 1) * channels);
            for (size_t f = 0; f < out.size() / channels; ++f)
                decoder.decodeFrame (out.data() + f * channels);

            // The expected tail runs from the skipped-to frame to the end, followed by the first
            // frame's channels.
            auto want = std::vector<float> (expected.begin() + (long) (skip * channels), expected.end());
            want.insert (want.end(), expected.begin(), expected.begin() + (long) channels);
            ASSERT_EQ (want, out) << "after skipping " << skip;
        }
    }
}

TEST (ClickStreamDecoder, SkippingInStepsMatchesOneSkip)
{
    const auto samples = makeSignal (roundTripCases()[7]);
    const auto entry = clickgen::encodeClickStream (samples, 2);
    ClickStreamDecoder decoder;
    decoder.reset (entry.data());

    // The steps add up to 1 + 5 + 30 + 3 + 0 + 33 = 72, within TwoChannels' 100 frames, so the
    // next decode reads frame 72, found at 72 × 2 in the interleaved samples, and leaves the index
    // at 73.
    for (int step : { 1, 5, 30, 3, 0, 33 })
        decoder.skipFrames (step);

    float frame[2];
    decoder.decodeFrame (frame);
    EXPECT_EQ (73, decoder.getFrameIndex());
    EXPECT_EQ ((float) samples[72 * 2] / scale16, frame[0]);
    EXPECT_EQ ((float) samples[72 * 2 + 1] / scale16, frame[1]);
}

TEST (ClickStreamDecoder, SkippingStopsAtTheEndOfTheClick)
{
    const auto samples = makeSignal (roundTripCases()[2]);
    const auto entry = clickgen::encodeClickStream (samples, 1);
    ClickStreamDecoder decoder;
    decoder.reset (entry.data());

    decoder.skipFrames (10);
    // A skip far past the end stops at the frame count, 167 for ShortLastBlock, instead of
    // wrapping; the next decode gives frame 0 and an index of 1.
    decoder.skipFrames (1 << 30);
    EXPECT_EQ ((int) samples.size(), decoder.getFrameIndex());

    float first = 0.0f;
    decoder.decodeFrame (&first);
    EXPECT_EQ ((float) samples[0] / scale16, first);
    EXPECT_EQ (1, decoder.getFrameIndex());

    // A negative skip leaves the position where it was.
    decoder.skipFrames (-5);
    EXPECT_EQ (1, decoder.getFrameIndex());
}

TEST (ClickStreamDecoder, ResetRewindsWhateverWidthsThePreviousClickLeft)
{
    const std::vector<int32_t> loud (40, -30000), quiet { 1, -1, 0, 1 };
    const auto loudEntry = clickgen::encodeClickStream (loud, 1);
    const auto quietEntry = clickgen::encodeClickStream (quiet, 1);

    ClickStreamDecoder decoder;
    float sink[8];
    decoder.reset (loudEntry.data());
    // Eight of the loud click's 40 frames leave the decoder partway through a block with wide
    // widths; the quiet click must decode as if those never happened, and the loud one again from
    // its start.
    for (int i = 0; i < 8; ++i)
        decoder.decodeFrame (sink + i);

    EXPECT_EQ (expectedFloats (quiet), decodeAll (decoder, quietEntry.data(), 4));
    EXPECT_EQ (expectedFloats (loud), decodeAll (decoder, loudEntry.data(), 40));
}

//==============================================================================
// Entries that the archive never holds must still be decoded without reading outside their bytes.

TEST (ClickStreamDecoder, AStreamShorterThanItsFramesReadsZerosInsteadOfBeyondIt)
{
    const std::vector<int32_t> samples (64, 20000);
    auto entry = clickgen::encodeClickStream (samples, 1);
    // Claim four times the frames the stream holds.
    setLittleEndian32 (entry, 8, 256);
    const GuardedBytes guarded (entry);

    ClickStreamDecoder decoder;
    const auto out = decodeAll (decoder, guarded.data(), 256);
    // The first 64 frames decode as encoded; every bit past the stream reads as zero, so from
    // frame 64 on both widths and samples are zero.
    EXPECT_EQ (expectedFloats (samples), std::vector<float> (out.begin(), out.begin() + 64));

    for (size_t f = 64; f < out.size(); ++f)
        ASSERT_EQ (0.0f, out[f]) << f;

    decoder.reset (guarded.data());
    // Skipping past the encoded frames into the claimed ones still gives silence, not stale or
    // out-of-range data.
    decoder.skipFrames (200);
    float sample = 1.0f;
    decoder.decodeFrame (&sample);
    EXPECT_EQ (0.0f, sample);
}

TEST (ClickStreamDecoder, AGivenEntrySizeLimitsAStreamLengthThatClaimsMore)
{
    const std::vector<int32_t> samples (64, -20000);
    auto entry = clickgen::encodeClickStream (samples, 1);
    // The header claims 100000 stream bytes and 5000 frames; the entry size passed to reset limits
    // reading to the bytes that are really there.
    setLittleEndian32 (entry, 4, 100000);
    setLittleEndian32 (entry, 8, 5000);
    const GuardedBytes guarded (entry);

    ClickStreamDecoder decoder;
    decoder.reset (guarded.data(), (uint32_t) entry.size());
    std::vector<float> out (5000);
    for (auto& v : out)
        decoder.decodeFrame (&v);

    EXPECT_EQ (expectedFloats (samples), std::vector<float> (out.begin(), out.begin() + 64));
    EXPECT_EQ (0.0f, out.back());
}

TEST (ClickStreamDecoder, EntriesTooShortForAHeaderDecodeAsSilence)
{
    // Ten bytes are fewer than the 16-byte header.
    const GuardedBytes guarded (std::vector<uint8_t> (10, 0xFF));
    ClickStreamDecoder decoder;

    for (auto* entry : { (const uint8_t*) nullptr, guarded.data() })
    {
        // The null entry is given the largest size, so the null pointer alone must make it empty;
        // the ten-byte entry is given its real size.
        decoder.reset (entry, entry == nullptr ? UINT32_MAX : 10);
        EXPECT_EQ (0u, decoder.getHeader().frameCount);
        EXPECT_EQ (0, decoder.getHeader().channelCount);

        float canary = 42.0f;
        // With no usable header the decoder reports zero frames and channels, writes nothing and
        // does not move, whether decoding or skipping.
        decoder.decodeFrame (&canary);
        decoder.skipFrames (3);
        EXPECT_EQ (42.0f, canary);
        EXPECT_EQ (0, decoder.getFrameIndex());
    }
}

TEST (ClickStreamDecoder, ZeroChannelsOnlyAdvanceTheFrameIndex)
{
    // A header with stream length 0, 10 frames, blocks of 32, no channels and 16-bit samples.
    std::vector<uint8_t> entry { 'y', 'p', 'l', 'o', 0, 0, 0, 0, 10, 0, 0, 0, 32, 0, 0, 16 };
    const GuardedBytes guarded (entry);
    ClickStreamDecoder decoder;
    decoder.reset (guarded.data());

    float canary = 42.0f;
    // Each decode advances one frame and writes nothing; after skipping on to 9, decoding the
    // tenth frame brings the index back to 0.
    decoder.decodeFrame (&canary);
    decoder.decodeFrame (&canary);
    EXPECT_EQ (42.0f, canary);
    EXPECT_EQ (2, decoder.getFrameIndex());

    decoder.skipFrames (7);
    EXPECT_EQ (9, decoder.getFrameIndex());
    decoder.decodeFrame (&canary);
    EXPECT_EQ (0, decoder.getFrameIndex());
}

TEST (ClickStreamDecoder, ABlockLengthOfZeroMakesTheClickOneBlock)
{
    const auto samples = makeSignal (roundTripCases()[0]);
    // The click is encoded as one block of all its 256 frames, then the block length is set to 0;
    // the decoder must read that as one block for the whole click, so skipping 100 frames still
    // decodes frame 100 with the widths read at the start.
    auto entry = clickgen::encodeClickStream (samples, 1, (int) samples.size());
    entry[12] = 0;
    entry[13] = 0;

    ClickStreamDecoder decoder;
    EXPECT_EQ (expectedFloats (samples), decodeAll (decoder, entry.data(), (uint32_t) samples.size()));

    decoder.reset (entry.data());
    decoder.skipFrames (100);
    float sample = 0.0f;
    decoder.decodeFrame (&sample);
    EXPECT_EQ ((float) samples[100] / scale16, sample);
}

TEST (ClickStreamDecoder, ScaleFollowsTheSampleBits)
{
    // The divisor is 2^(bits − 1) − 1: 127 for 8 bits, 8388607 for 24 and 32767 for 16, so the
    // first two cases land on exactly ±1.
    struct Case { int bits; int32_t value; float expected; };
    const Case cases[] {
        { 8, 127, 1.0f },
        { 24, -8388607, -1.0f },
        { 16, 16384, 16384.0f / 32767.0f },
        // Depths without a positive scale leave the values unscaled rather than dividing by zero.
        { 1, 3, 3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bits);
        // One value, one channel, blocks of 32 and the case's sample bits.
        const auto entry = clickgen::encodeClickStream ({ c.value }, 1, 32, c.bits);
        ClickStreamDecoder decoder;
        EXPECT_EQ ((std::vector<float> { c.expected }), decodeAll (decoder, entry.data(), 1));
    }
}

//==============================================================================
// The format read one bit at a time, exactly as it is laid out: the yardstick for the decoder's
// word-at-a-time unpacking.
namespace
{
    // Reads the header fields itself, takes bits from each byte lowest first, and builds each
    // multi-bit value from its most significant bit down; past the stream it reads zeros, the rule
    // the decoder must follow too.
    std::vector<float> decodeBitByBit (const std::vector<uint8_t>& entry, uint32_t frames)
    {
        const auto streamBytes = (uint64_t) entry.size() - 16;
        const uint32_t blockLength = entry[12] | (entry[13] << 8);
        const int channels = entry[14];
        // For example 16 sample bits give 2^15 − 1 = 32767, and 31 give 2^30 − 1.
        const auto scale = (float) std::ldexp (1.0, entry[15] - 1) - 1.0f;
        uint64_t position = 0;

        const auto bits = [&] (int n)
        {
            uint32_t v = 0;
            for (int i = 0; i < n; ++i, ++position)
                v = (v << 1) | (position < streamBytes * 8 ? (entry[16 + position / 8] >> (position % 8)) & 1u : 0u);
            return v;
        };

        std::vector<float> out;
        std::vector<int> widths ((size_t) channels, 0);
        for (uint32_t f = 0; f < frames; ++f)
        {
            // At each block start the widths of all channels are read before any sample, each of 5
            // bits, so a width can be anything from 0 to 31.
            if (f % blockLength == 0)
                for (auto& w : widths)
                    w = (int) bits (5);

            for (const auto w : widths)
            {
                const auto magnitude = (int64_t) bits (w);
                // The sign bit follows the magnitude; a set sign on a zero magnitude negates an
                // integer 0 and so still gives plain 0.0f.
                out.push_back ((float) (bits (1) != 0 ? -magnitude : magnitude) / scale);
            }
        }
        return out;
    }
}

TEST (ClickStreamDecoder, DecodingManyFramesAtOnceReadsEveryBitAsTheFormatLaysItOut)
{
    // Random bytes: widths anywhere from 0 to 31, streams that end inside a frame, odd block lengths.
    struct Case { int channels; uint16_t blockLength; uint8_t sampleBits; uint32_t frames; size_t streamBytes; };
    // For example, 40 bytes cannot hold 200 frames in blocks of 7 with random widths, and the
    // 1-bit-block case reads a fresh width before every frame.
    const Case cases[] { { 1, 32, 16, 300, 900 }, { 1, 7, 16, 200, 40 }, { 2, 32, 24, 150, 1000 },
                         { 2, 5, 16, 90, 333 }, { 1, 1, 31, 64, 500 } };

    uint32_t random = 0x1234567u;
    for (const auto& c : cases)
    {
        std::vector<uint8_t> entry (16 + c.streamBytes);
        for (size_t i = 16; i < entry.size(); ++i)
            entry[i] = (uint8_t) nextRandom (random);
        std::memcpy (entry.data(), "yplo", 4);
        // The header's stream length matches the random bytes actually appended, so the bit-by-bit
        // reader and the decoder run out of data at the same bit.
        setLittleEndian32 (entry, 4, (uint32_t) c.streamBytes);
        setLittleEndian32 (entry, 8, c.frames);
        entry[12] = (uint8_t) c.blockLength;
        entry[13] = (uint8_t) (c.blockLength >> 8);
        entry[14] = (uint8_t) c.channels;
        entry[15] = c.sampleBits;
        const auto expected = decodeBitByBit (entry, c.frames);
        const GuardedBytes guarded (entry);

        // Uneven pieces, with a stride wider than a frame.
        ClickStreamDecoder decoder;
        decoder.reset (guarded.data(), (uint32_t) entry.size());
        // Each row is one float wider than a frame, so the extra float must stay untouched and
        // only the channel floats are compared.
        const int stride = c.channels + 1;
        std::vector<float> out ((size_t) c.frames * (size_t) stride);
        // Piece sizes go 1, 4, 7 and so on by threes, with 37 giving 3 and 39 giving 5, so the
        // pieces rarely line up with a block boundary.
        for (uint32_t f = 0, piece = 1; f < c.frames; piece = piece % 37 + 3)
        {
            // The last piece is cut to the frames that are left.
            const auto n = std::min (piece, c.frames - f);
            decoder.decodeFrames (out.data() + (size_t) f * (size_t) stride, (int) n, stride);
            f += n;
        }

        for (uint32_t f = 0; f < c.frames; ++f)
            for (int ch = 0; ch < c.channels; ++ch)
                ASSERT_EQ (expected[(size_t) f * (size_t) c.channels + (size_t) ch], out[(size_t) f * (size_t) stride + (size_t) ch])
                    << "frame " << f << ", channel " << ch << ", block length " << c.blockLength;
    }
}
