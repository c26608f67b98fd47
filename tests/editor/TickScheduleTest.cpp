/*
 * Tests TickSchedule, which turns display-refresh times in milliseconds into how many 16 ms ticks
 * are due. start sets the time the intervals count from. Each ticksDueAt call returns the ticks
 * whose boundaries have passed since the previous call, never more than maxTicksAtOnce. After a
 * long gap the schedule runs one tick and restarts its pace from that refresh. A clock that goes
 * back, or a reading that is not a number, runs nothing.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include "editor/TickSchedule.h"

using namespace wexla;

namespace
{
// Refreshes every `refreshMs` for ten seconds: every 16 ms interval that has passed by the last
// refresh has had its tick, and no refresh ran more than a few.
void expectSteadyPace (double refreshMs)
{
    TickSchedule schedule;
    const auto start = 1000.0;
    schedule.start (start);

    int ticks = 0;
    auto now = start;
    // Simulates refreshes at an even spacing until ten seconds have passed.
    for (int refresh = 1; refresh * refreshMs <= 10000.0; ++refresh)
    {
        now = start + refresh * refreshMs;
        const auto due = schedule.ticksDueAt (now);
        ASSERT_GE (due, 0);
        ASSERT_LE (due, TickSchedule::maxTicksAtOnce);
        ticks += due;
    }

    // At 100 Hz: 1000 refreshes of 10 ms end at now − start = 10000, and floor (10000 / 16) = 625
    // ticks.
    EXPECT_EQ (ticks, (int) std::floor ((now - start) / 16.0));
}

// One tick every 16 ms is 1000 / 16 = 62.5 a second.
TEST (TickScheduleTest, KeepsSixtyTwoAndAHalfTicksASecondAtEveryDisplayRate)
{
    for (const auto hertz : { 24.0, 30.0, 59.94, 60.0, 75.0, 100.0, 144.0, 240.0 })
    {
        SCOPED_TRACE (juce::String (hertz) + " Hz");
        expectSteadyPace (1000.0 / hertz);
    }
}

TEST (TickScheduleTest, RunsTheTicksDueAtEachRefreshAndGoesOnWithOneAfterAStall)
{
    struct Refresh
    {
        double now;
        int ticks;
    };

    const struct
    {
        const char* what;
        double start;
        std::vector<Refresh> refreshes;
    } cases[] = {
        { "nothing before the first interval, one at it, none twice",
          1000.0, { { 1000.0, 0 }, { 1015.9, 0 }, { 1016.0, 1 }, { 1016.0, 0 } } },
        { "two intervals at once from a slow display both run, and the pace stays",
          1000.0, { { 1016.0, 1 }, { 1048.0, 2 }, { 1063.9, 0 }, { 1064.0, 1 } } },
        { "half a second without refreshes: one tick, then the normal pace from there",
          0.0, { { 16.0, 1 }, { 516.0, 1 }, { 531.0, 0 }, { 532.0, 1 } } },
        { "a clock that jumps back runs nothing until it reaches the next tick again",
          0.0, { { 16.0, 1 }, { 10.0, 0 }, { 31.9, 0 }, { 32.0, 1 } } },
        { "a reading that is not a number runs nothing",
          0.0, { { std::numeric_limits<double>::quiet_NaN(), 0 }, { 16.0, 1 } } },
    };

    for (const auto& c : cases)
    {
        TickSchedule schedule;
        schedule.start (c.start);

        for (const auto& refresh : c.refreshes)
            EXPECT_EQ (schedule.ticksDueAt (refresh.now), refresh.ticks) << c.what << ", at " << refresh.now;
    }
}
} // namespace
