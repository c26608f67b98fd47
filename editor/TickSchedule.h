#pragma once

namespace wexla
{
// Turns the display's refreshes into the window's steady 16 ms ticks. The window does its work
// (the snow's step, reading the processor) when the display refreshes anyway, instead of on a timer
// of its own that would wake the process another 62 times a second. Whatever the display's rate,
// ticks keep their 16 ms pace: a refresh runs every tick that has fallen due since the last one.
// After a stall (the message thread busy elsewhere) the window goes on with one tick rather than
// racing through the missed ones, as a timer would.
class TickSchedule
{
public:
    static constexpr double intervalMs = 16.0;
    // More ticks due at once than this counts as a stall.
    static constexpr int maxTicksAtOnce = 4;

    // Starts counting at nowMs: the first tick falls due one interval later.
    void start (double nowMs) noexcept;

    // The number of ticks to run at a refresh at nowMs, a time on the same steady clock.
    int ticksDueAt (double nowMs) noexcept;

private:
    double nextTickMs = 0.0;
};
} // namespace wexla
