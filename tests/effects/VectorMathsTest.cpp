#include <gtest/gtest.h>

#include <cmath>

#include "effects/VectorMaths.h"

// Eight-float vectors are passed by value only within code compiled for them.
#pragma GCC diagnostic ignored "-Wpsabi"

using namespace wexla;

namespace
{
// Distance in units of the last place of the float nearest the exact value.
double ulpsApart (float value, double exact)
{
    const auto nearest = (float) exact;
    const auto ulp = (double) std::nextafter (std::abs (nearest), INFINITY) - (double) std::abs (nearest);
    return std::abs ((double) value - exact) / ulp;
}

// Over every range the compressor takes them: levels from far below its quietest knee to far above
// full scale, gains from −200 dB to +100 dB, and the clamped extremes.
TEST (VectorMathsTest, LogarithmAndExponentialAreWithinOneUnitInTheLastPlace)
{
    double worstLog = 0.0, worstExp = 0.0;

    for (auto x = 1.0e-30f; x < 1.0e6f; x *= 1.0007f)
        if (std::abs (std::log ((double) x)) > 1.0e-3)
            worstLog = std::max (worstLog, ulpsApart (VectorMaths::naturalLog (x), std::log ((double) x)));

    for (auto x = -87.0f; x < 88.0f; x += 0.00071f)
        worstExp = std::max (worstExp, ulpsApart (VectorMaths::naturalExp (x), std::exp ((double) x)));

    EXPECT_LE (worstLog, 1.0);
    EXPECT_LE (worstExp, 1.0);

    // Exact where the compressor relies on exactness: no gain is 1, and no level is 0 dB.
    EXPECT_EQ (VectorMaths::naturalExp (0.0f), 1.0f);
    EXPECT_EQ (VectorMaths::naturalLog (1.0f), 0.0f);

    // Beyond the range the exponential is held, never infinite or zero.
    EXPECT_GT (VectorMaths::naturalExp (-1000.0f), 0.0f);
    EXPECT_TRUE (std::isfinite (VectorMaths::naturalExp (1000.0f)));
}

// Lanes are independent: each gives what the value alone gives, at any width.
TEST (VectorMathsTest, EveryLaneGivesWhatOneValueGives)
{
    using Eight = VectorMaths::Lanes<8>::Floats;
    const Eight x { 1.0e-20f, 0.3f, 7.0f, 3.0e4f, 1.0f, 0.5f, 2.0e-5f, 88.0f };
    const auto logs = VectorMaths::naturalLog (x);
    const auto exps = VectorMaths::naturalExp (x * -0.01f);

    for (int lane = 0; lane < 8; ++lane)
    {
        EXPECT_EQ (logs[lane], VectorMaths::naturalLog (x[lane]));
        EXPECT_EQ (exps[lane], VectorMaths::naturalExp (x[lane] * -0.01f));
    }
}
} // namespace
