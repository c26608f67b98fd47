/*
 * Tests RaspLayer's rub: driveFor turns speed, pressure and ridge climb into a drive level, and
 * process renders a drive buffer into left and right outputs. renderRub feeds a layer 50 ms of
 * constant drive after 10 ms of rest, then checks that it ends silent with both channels equal.
 * The tests time its loudness, compare renders across block sizes and count allocations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/RaspLayer.h"
#include "support/AllocationCounter.h"

using namespace wexla;

namespace
{
TEST (RaspLayerTest, RubsHarderWithPressureSpeedAndTheClimbUpARidge)
{
    // Zero, negative or NaN speed drives nothing, even at high pressure.
    EXPECT_EQ (RaspLayer::driveFor (0.0, 0.9f, 0.5), 0.0f);
    EXPECT_EQ (RaspLayer::driveFor (-10.0, 0.9f, 0.5), 0.0f);
    EXPECT_EQ (RaspLayer::driveFor (std::nan (""), 0.9f, 0.5), 0.0f);

    // Raising any one argument from this base (speed 60 to 120, pressure or climb 0.5 to 0.9) must
    // rub harder.
    const auto base = RaspLayer::driveFor (60.0, 0.5f, 0.5);
    EXPECT_GT (RaspLayer::driveFor (60.0, 0.9f, 0.5), base);
    EXPECT_GT (RaspLayer::driveFor (120.0, 0.5f, 0.5), base);
    EXPECT_GT (RaspLayer::driveFor (60.0, 0.5f, 0.9), base);
    // A wild speed (a jump of the stick) rubs no harder than a very fast scrape.
    EXPECT_EQ (RaspLayer::driveFor (1.0e9, 0.5f, 0.5), RaspLayer::driveFor (1.0e6, 0.5f, 0.5));
}

// A stick that rubs for 50 ms and then rests, rendered in blocks of a given size.
std::vector<float> renderRub (int blockSize, double rate = 48000.0)
{
    RaspLayer rasp;
    rasp.prepare ({ rate, blockSize });
    const auto length = (int) (0.2 * rate);
    std::vector<float> drive ((size_t) length, 0.0f), left ((size_t) length, 0.0f), right ((size_t) length, 0.0f);
    // At 48 kHz the rub covers samples 480 to 2879, leaving 140 ms of rest before the 0.2 s end.
    std::fill_n (drive.begin() + (long) (0.01 * rate), (long) (0.05 * rate), 0.8f);

    for (int start = 0; start < length; start += blockSize)
    {
        const auto n = std::min (blockSize, length - start);
        // A block whose drive is all zero passes null, so the resting path runs between driven
        // blocks.
        const bool rests = std::all_of (drive.begin() + start, drive.begin() + start + n, [] (float d) { return d == 0.0f; });
        rasp.process (rests ? nullptr : drive.data() + start, left.data() + start, right.data() + start, n);
    }
    EXPECT_TRUE (rasp.isSilent());
    EXPECT_EQ (left, right);
    return left;
}

TEST (RaspLayerTest, SoundsWhileTheStickMovesAndStopsWithinMillisecondsOfIt)
{
    const double rate = 48000.0;
    const auto out = renderRub (64, rate);
    const auto rms = [&] (double from, double to)
    {
        double sum = 0.0;
        for (auto i = (size_t) (from * rate); i < (size_t) (to * rate); ++i)
            sum += (double) out[i] * out[i];
        return std::sqrt (sum / ((to - from) * rate));
    };

    EXPECT_EQ (rms (0.0, 0.01), 0.0);
    EXPECT_GT (rms (0.02, 0.06), 1.0e-3);
    // rms measures amplitude, so the factor of 1e-2 is the 40 dB; the rub ends at 0.06 s.
    EXPECT_LT (rms (0.09, 0.2), 1.0e-2 * rms (0.02, 0.06)) << "40 dB down 30 ms after the stick stops";
    EXPECT_EQ (rms (0.11, 0.2), 0.0) << "and resting 50 ms after it";
}

TEST (RaspLayerTest, IsTheSameWhateverTheHostsBlocks)
{
    // One-sample blocks are the reference, so any state that depends on where blocks split shows
    // up as a mismatch.
    const auto reference = renderRub (1);
    for (const auto blockSize : { 7, 64, 4096 })
        EXPECT_EQ (renderRub (blockSize), reference) << blockSize;
}

TEST (RaspLayerTest, AllocatesNothingAndLeavesTheMixAloneAtRest)
{
    RaspLayer rasp;
    rasp.prepare ({ 44100.0, 512 });
    const std::vector<float> untouched (512, 0.25f);
    std::vector<float> drive (512, 0.5f), left = untouched, right = untouched, rubbed;

    {
        AllocationCounter::Scope scope;
        rasp.process (nullptr, left.data(), right.data(), 512);
        // Only this call has drive, and it writes both channels into right, so left must stay
        // untouched and right must change.
        rasp.process (drive.data(), right.data(), right.data(), 512);
        rasp.reset();
        EXPECT_EQ (scope.count(), 0u);
    }
    EXPECT_EQ (left, untouched);
    EXPECT_NE (right, untouched);
    EXPECT_TRUE (rasp.isSilent());
}
} // namespace
