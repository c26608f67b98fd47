#include "TickSchedule.h"

namespace wexla
{
void TickSchedule::start (double nowMs) noexcept
{
    nextTickMs = nowMs + intervalMs;
}

int TickSchedule::ticksDueAt (double nowMs) noexcept
{
    // Also false for NaN, so a broken clock reading runs nothing.
    if (! (nowMs >= nextTickMs))
        return 0;

    const auto due = 1.0 + (nowMs - nextTickMs) / intervalMs;

    if (due > (double) maxTicksAtOnce)
    {
        start (nowMs);
        return 1;
    }

    const auto ticks = (int) due;
    nextTickMs += ticks * intervalMs;
    return ticks;
}
} // namespace wexla
