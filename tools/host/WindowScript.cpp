/*
 * Turns a script's actions into timed pointer and key events and sums the script's length. Only
 * waits and moves advance the clock, and the last pointer position carries over to later moves,
 * releases and keys.
 */
#include "WindowScript.h"

#include <cmath>
#include <optional>

namespace WindowScript
{
juce::StringArray keyNames()
{
    return { "left", "right", "space" };
}

std::vector<WindowEvent> schedule (const std::vector<WindowAction>& actions)
{
    using Kind = WindowAction::Kind;

    std::vector<WindowEvent> events;
    // Empty until the first press or move; until then, releases and keys report the point (0, 0).
    std::optional<juce::Point<float>> pointer;
    double now = 0.0;

    for (const auto& action : actions)
    {
        switch (action.kind)
        {
            case Kind::wait:
                now += action.milliseconds / 1000.0;
                break;

            case Kind::press:
                pointer = action.point;
                events.push_back ({ now, Kind::press, action.point, {} });
                break;

            case Kind::move:
            {
                // With no earlier pointer position, every step lies on the target point.
                const auto from = pointer.value_or (action.point);
                // Makes one step per started 10 ms, and at least one. A 25 ms move gives 3 steps,
                // at +8.3, +16.7 and +25 ms, placed a third, two thirds and all of the way along;
                // a 0 ms move gives a single step right on the point.
                const auto steps = juce::jmax (1, (int) std::ceil (action.milliseconds / (double) motionStepMilliseconds));
                for (int step = 1; step <= steps; ++step)
                {
                    const auto done = (float) step / (float) steps;
                    events.push_back ({ now + action.milliseconds / 1000.0 * done, Kind::move,
                                        from + (action.point - from) * done, {} });
                }
                now += action.milliseconds / 1000.0;
                pointer = action.point;
                break;
            }

            case Kind::release:
                events.push_back ({ now, Kind::release, pointer.value_or (juce::Point<float>()), {} });
                break;

            case Kind::key:
                events.push_back ({ now, Kind::key, pointer.value_or (juce::Point<float>()), action.key });
                break;
        }
    }

    return events;
}

double lengthInSeconds (const std::vector<WindowAction>& actions)
{
    double seconds = 0.0;
    for (const auto& action : actions)
        if (action.kind == WindowAction::Kind::wait || action.kind == WindowAction::Kind::move)
            seconds += action.milliseconds / 1000.0;
    return seconds;
}
} // namespace WindowScript
