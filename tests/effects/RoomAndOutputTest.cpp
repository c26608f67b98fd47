/*
 * Drives the room-and-output stage the way the processor does: dry samples go into the output
 * arrays and room samples into the stage's room buffers, then setBlockParameters sets the block's
 * length and levels, and process mixes in place. Judging by the expected values, the output gain
 * is twice the output level and the room gain four times the room level, and the room gain applies
 * to the convolved room signal before the output gain. A level change ramps linearly to its target
 * over the block. The tests cover level edges, ramps, the convolution tail, unreadable responses,
 * non-finite input, long blocks and allocation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "BinaryData.h"
#include "ImpulseResponseWav.h"
#include "effects/RoomAndOutput.h"
#include "support/AllocationCounter.h"

using namespace wexla;

namespace
{
using Signal = std::function<float (int n, int channel)>;

const Signal silence = [] (int, int) { return 0.0f; };
const Signal ones = [] (int, int) { return 1.0f; };
const Signal impulse = [] (int n, int) { return n == 0 ? 1.0f : 0.0f; };

Signal noise (int64_t seed)
{
    // Each sample comes from a fresh Random seeded by seed, n and channel, so the signal gives the
    // same value whenever it is evaluated again at that n, which the expected lambdas rely on.
    return [seed] (int n, int channel) { return 2.0f * juce::Random (seed * 100003 + n * 2 + channel).nextFloat() - 1.0f; };
}

struct Stereo
{
    std::vector<float> left, right;
};

// A room stage with its response and output buffers. The loader normalises a unit impulse to 0.125.
struct RoomRig
{
    static constexpr float normalisedUnit = 0.125f;

    juce::MemoryBlock response;
    RoomAndOutput stage;
    int maxBlockSize;
    double rate = 44100.0;

    // response is declared before stage, so it is filled before stage is constructed from its
    // data.
    explicit RoomRig (juce::MemoryBlock wav, int maxBlock = 256)
        : response (std::move (wav)), stage (response.getData(), response.getSize()), maxBlockSize (maxBlock)
    {
    }

    void prepare (float outputLevel, float roomLevel)
    {
        stage.prepare ({ rate, maxBlockSize });
        stage.startLevelsAt (outputLevel, roomLevel);
    }

    // One block as the processor runs it: parameters, the copy into the room buffers, then the stage.
    Stereo process (int numSamples, float outputLevel, float roomLevel, const Signal& dry, const Signal& room)
    {
        Stereo out { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };
        for (int n = 0; n < numSamples; ++n)
        {
            out.left[(size_t) n] = dry (n, 0);
            out.right[(size_t) n] = dry (n, 1);
            stage.getRoomBuffer (0)[n] = room (n, 0);
            stage.getRoomBuffer (1)[n] = room (n, 1);
        }

        // setBlockParameters must come before process in each block; it carries the length that
        // the ramps are spread over.
        stage.setBlockParameters (numSamples, outputLevel, roomLevel);
        stage.process (out.left.data(), out.right.data(), numSamples);
        return out;
    }
};

void expectOutput (const Stereo& out, const std::function<float (int n, int channel)>& expected, float tolerance)
{
    for (size_t n = 0; n < out.left.size(); ++n)
    {
        ASSERT_NEAR (out.left[n], expected ((int) n, 0), tolerance) << n;
        ASSERT_NEAR (out.right[n], expected ((int) n, 1), tolerance) << n;
    }
}

TEST (RoomAndOutputTest, RoomLevelZeroGivesTheDryPathTimesTheOutputGain)
{
    RoomRig rig (ImpulseResponseWav::decayingNoise (4410, 44100));
    rig.prepare (0.35f, 0.0f);

    const auto dry = noise (1);
    for (int block = 0; block < 3; ++block)
        expectOutput (rig.process (256, 0.35f, 0.0f, dry, noise (2)), [&] (int n, int c) { return dry (n, c) * 0.7f; }, 0.0f);
}

TEST (RoomAndOutputTest, OutputLevelZeroGivesSilence)
{
    RoomRig rig (ImpulseResponseWav::decayingNoise (4410, 44100));
    rig.prepare (0.0f, 1.0f);

    for (int block = 0; block < 3; ++block)
        expectOutput (rig.process (256, 0.0f, 1.0f, noise (3), noise (4)), silence, 0.0f);
}

TEST (RoomAndOutputTest, DefaultsAddTwiceTheRoomToTheDryPath)
{
    RoomRig rig (ImpulseResponseWav::unitImpulse (64, 44100));
    rig.prepare (0.5f, 0.5f);

    const auto dry = noise (5), room = noise (6);
    // Levels 0.5 and 0.5 give an output gain of 1 and a room gain of 2, so the unit response
    // scaled to 0.125 adds 0.25 times the room.
    expectOutput (rig.process (256, 0.5f, 0.5f, dry, room),
                  [&] (int n, int c) { return dry (n, c) + 2.0f * RoomRig::normalisedUnit * room (n, c); }, 1.0e-6f);
}

TEST (RoomAndOutputTest, ChangedLevelsRampLinearlyOverExactlyTheBlock)
{
    struct Case
    {
        const char* name;
        float outputFrom, roomFrom, outputTo, roomTo;
        Signal dry, room;
    };

    const Case cases[] {
        { "output level", 0.5f, 0.0f, 0.8f, 0.0f, ones, silence },
        { "room level", 0.5f, 0.25f, 0.5f, 0.75f, silence, ones },
        { "both, downwards", 0.9f, 1.0f, 0.1f, 0.5f, ones, ones },
    };

    constexpr int length = 100;

    for (const auto& c : cases)
    {
        RoomRig rig (ImpulseResponseWav::unitImpulse (64, 44100));
        rig.prepare (c.outputFrom, c.roomFrom);
        // A first block at the starting levels, so the next block ramps from exactly those levels.
        rig.process (64, c.outputFrom, c.roomFrom, c.dry, c.room);

        // (n + 1) / length puts the first sample one step past from and the last at to: with
        // length 100, n = 99 gives to.
        const auto ramp = [] (float from, float to, int n) { return from + (to - from) * (float) (n + 1) / (float) length; };
        const auto expected = [&] (float outputFrom, float roomFrom, int n, int channel)
        {
            // For output 0.5 to 0.8, g runs from 1.006 at n = 0 to 1.6 at n = 99.
            const auto g = ramp (2.0f * outputFrom, 2.0f * c.outputTo, n);
            const auto r = ramp (4.0f * roomFrom, 4.0f * c.roomTo, n);
            return (c.dry (n, channel) + RoomRig::normalisedUnit * c.room (n, channel) * r) * g;
        };

        const auto during = rig.process (length, c.outputTo, c.roomTo, c.dry, c.room);
        SCOPED_TRACE (c.name);
        expectOutput (during, [&] (int n, int channel) { return expected (c.outputFrom, c.roomFrom, n, channel); }, 1.0e-5f);

        // After the ramp both ends are the new levels, so the expected value is flat at the
        // target.
        expectOutput (rig.process (64, c.outputTo, c.roomTo, c.dry, c.room),
                      [&] (int n, int channel) { return expected (c.outputTo, c.roomTo, n, channel); }, 1.0e-6f);
    }
}

TEST (RoomAndOutputTest, ZeroSampleBlockSetsTheNewLevelsWithoutARamp)
{
    RoomRig rig (ImpulseResponseWav::unitImpulse (64, 44100));
    rig.prepare (0.5f, 0.5f);

    // A zero-sample block jumps straight to 0.25 and 0.75; the next block is flat at gain 0.5 and
    // room gain 3, giving (1 + 0.125 * 3) * 0.5.
    rig.process (0, 0.25f, 0.75f, ones, ones);
    expectOutput (rig.process (64, 0.25f, 0.75f, ones, ones),
                  [] (int, int) { return (1.0f + RoomRig::normalisedUnit * 3.0f) * 0.5f; }, 1.0e-6f);
}

TEST (RoomAndOutputTest, TailKeepsSoundingAfterTheInputStops)
{
    constexpr int responseLength = 2205;

    // Also when the room was muted while the input played: the convolution runs at every level.
    for (const auto roomLevelDuringInput : { 0.5f, 0.0f })
    {
        RoomRig rig (ImpulseResponseWav::decayingNoise (responseLength, 44100));
        rig.prepare (0.5f, roomLevelDuringInput);
        // An impulse goes into the room in block 0; later blocks feed silence at room level 0.5.
        rig.process (256, 0.5f, roomLevelDuringInput, silence, impulse);

        double tailEnergy = 0.0, energyAfterTail = 0.0;
        for (int block = 1; block < 16; ++block)
        {
            const auto out = rig.process (256, 0.5f, 0.5f, silence, silence);
            for (int n = 0; n < 256; ++n)
            {
                const auto position = block * 256 + n;
                const auto energy = (double) out.left[(size_t) n] * out.left[(size_t) n];
                // Samples from 2000 up to the 2205-sample response length are counted in neither
                // sum.
                if (position < 2000)
                    tailEnergy += energy;
                else if (position >= responseLength)
                    energyAfterTail += energy;
            }
        }

        // With room level 0 during the impulse the tail must still appear, so the convolution must
        // have run while muted.
        EXPECT_GT (tailEnergy, 1.0e-4) << roomLevelDuringInput;
        EXPECT_LT (energyAfterTail, 1.0e-9) << roomLevelDuringInput;
    }
}

TEST (RoomAndOutputTest, UnreadableResponseLeavesTheRoomAPlainCopy)
{
    const char garbage[] = "definitely not a wave file, just some bytes";

    for (const auto& bytes : { juce::MemoryBlock (garbage, sizeof (garbage)), juce::MemoryBlock() })
    {
        RoomRig rig (bytes);
        rig.prepare (0.5f, 0.25f);

        for (int block = 0; block < 4; ++block)
        {
            const auto room = noise (7 + block);
            // Output 0.5 gives gain 1 and room 0.25 gives room gain 1, with silent dry input, so
            // the output must equal the room input itself, passed through unconvolved.
            expectOutput (rig.process (256, 0.5f, 0.25f, silence, room), room, 1.0e-6f);
        }
    }
}

TEST (RoomAndOutputTest, NonFiniteRoomInputNeitherReachesTheOutputNorStaysInTheRoom)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    RoomRig rig (ImpulseResponseWav::unitImpulse (64, 44100));
    rig.prepare (0.5f, 0.5f);

    // Even samples are NaN; odd ones are +infinity on the left and -1e38 on the right, a finite
    // value close to the largest float.
    const auto bad = rig.process (256, 0.5f, 0.5f, silence, [] (int n, int c) { return n % 2 == 0 ? nan : (c == 0 ? inf : -1.0e38f); });
    for (size_t n = 0; n < bad.left.size(); ++n)
        ASSERT_TRUE (std::isfinite (bad.left[n]) && std::isfinite (bad.right[n])) << n;

    // The overlap of the clamped block leaves rounding noise for one more block, then the room is clean.
    const auto next = rig.process (256, 0.5f, 0.5f, silence, silence);
    for (size_t n = 0; n < next.left.size(); ++n)
        ASSERT_TRUE (std::abs (next.left[n]) < 0.01f && std::abs (next.right[n]) < 0.01f) << n;

    const auto room = noise (8);
    // The third block must be exact again, 2 * 0.125 times the room input, with nothing left from
    // the bad block.
    expectOutput (rig.process (256, 0.5f, 0.5f, silence, room),
                  [&] (int n, int c) { return 2.0f * RoomRig::normalisedUnit * room (n, c); }, 1.0e-6f);
}

TEST (RoomAndOutputTest, BlocksLongerThanPreparedAreConvolvedInSlices)
{
    const auto response = ImpulseResponseWav::decayingNoise (4410, 44100);
    // Both rigs are prepared for 64 samples; one gets 1000 at once, the other the same signal in
    // slices of 64 with a last slice of 40.
    RoomRig sliced (response, 64), reference (response, 64);
    sliced.prepare (0.5f, 0.5f);
    reference.prepare (0.5f, 0.5f);

    const auto room = noise (9);
    const auto whole = sliced.process (1000, 0.5f, 0.5f, silence, room);

    for (int start = 0; start < 1000; start += 64)
    {
        const auto part = reference.process (std::min (64, 1000 - start), 0.5f, 0.5f, silence,
                                             [&] (int n, int c) { return room (start + n, c); });
        for (size_t n = 0; n < part.left.size(); ++n)
            ASSERT_NEAR (whole.left[(size_t) start + n], part.left[n], 1.0e-6f) << start + (int) n;
    }
}

TEST (RoomAndOutputTest, NeverWritesBeyondTheRoomBufferLength)
{
    // Prepared at the largest block size the stage allows, then handed 500 samples more.
    RoomRig rig (ImpulseResponseWav::unitImpulse (64, 44100), wexla::maxBlockSize);
    rig.prepare (0.25f, 0.0f);

    std::vector<float> left (wexla::maxBlockSize + 500, 1.0f), right (left);
    rig.stage.setBlockParameters ((int) left.size(), 0.25f, 0.0f);
    rig.stage.process (left.data(), right.data(), (int) left.size());

    // Output level 0.25 gives gain 0.5 and room level is 0, so the last sample inside the buffer
    // length is halved while those past it keep their 1.0.
    EXPECT_EQ (left[wexla::maxBlockSize - 1], 0.5f);
    EXPECT_EQ (left[wexla::maxBlockSize], 1.0f);
    EXPECT_EQ (right.back(), 1.0f);
}

TEST (RoomAndOutputTest, ProcessingAllocatesNothing)
{
    RoomRig rig (ImpulseResponseWav::decayingNoise (20384, 44100), 512);
    rig.prepare (0.5f, 0.5f);

    std::vector<float> left (512, 0.1f), right (512, -0.1f);

    AllocationCounter::Scope scope;
    for (int block = 0; block < 20; ++block)
    {
        // Lengths run from 1 to 476 with both levels moving in every block, so each call runs a
        // ramp.
        const auto numSamples = 1 + block * 25;
        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < numSamples; ++n)
                rig.stage.getRoomBuffer (channel)[n] = 0.5f;

        rig.stage.setBlockParameters (numSamples, 0.05f * (float) block, 1.0f - 0.05f * (float) block);
        rig.stage.process (left.data(), right.data(), numSamples);
    }
    EXPECT_EQ (scope.count(), 0u);
}
} // namespace


namespace
{
TEST (RoomAndOutputTest, ProcessingTheEmbeddedRoomAllocatesNothing)
{
    int size = 0;
    const auto* wav = BinaryData::getNamedResource ("room_wav", size);
    ASSERT_NE (wav, nullptr);
    RoomRig rig (juce::MemoryBlock (wav, (size_t) size), 64);
    rig.rate = 48000.0;
    rig.prepare (0.5f, 0.5f);

    std::vector<float> left (wexla::maxBlockSize, 0.1f), right (left);
    juce::Random random (6);

    AllocationCounter::Scope scope;
    for (int block = 0; block < 200; ++block)
    {
        // Blocks of any length, beyond the prepared one too; sound, then silence for the room to rest.
        const auto numSamples = 1 + random.nextInt (wexla::maxBlockSize);
        const auto level = block < 50 ? 0.5f : 0.0f;
        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < numSamples; ++n)
                rig.stage.getRoomBuffer (channel)[n] = level * (random.nextFloat() - 0.5f);

        rig.stage.setBlockParameters (numSamples, 0.005f * (float) block, 1.0f - 0.005f * (float) block);
        rig.stage.process (left.data(), right.data(), numSamples);
    }
    EXPECT_EQ (scope.count(), 0u);
    // After 150 silent blocks the convolution must be asleep, so the counted calls covered the
    // sleeping path too.
    EXPECT_TRUE (rig.stage.isConvolutionSleeping());
}
} // namespace
