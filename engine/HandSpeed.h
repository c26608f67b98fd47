#pragma once

#include <algorithm>
#include <cmath>

namespace wexla
{
// How fast a hand moves the stick through one stroke: from a slower start up to its fastest at
// peakAt (a share of the stroke's time), then easing towards the end. Each half is half a raised
// cosine between its floor and the peak, so the speed never jumps and never stops. Speeds are shares
// of the peak speed, above 0.
class HandSpeed
{
public:
    // An even stroke, as a machine would move it.
    HandSpeed() noexcept = default;

    HandSpeed (double startSpeed, double endSpeed, double peakAt) noexcept
        : start (std::clamp (startSpeed, 0.05, 1.0)),
          end (std::clamp (endSpeed, 0.05, 1.0)),
          peak (std::clamp (peakAt, 0.1, 0.9)),
          whole (distanceAt (1.0))
    {
    }

    // The share of the stroke's way covered after the share u of its time: 0 at 0, exactly 1 at 1,
    // rising in between.
    double travelled (double u) const noexcept { return distanceAt (std::clamp (u, 0.0, 1.0)) / whole; }

private:
    static constexpr double pi = 3.14159265358979323846;

    double start = 1.0;
    double end = 1.0;
    double peak = 0.5;
    double whole = 1.0;

    // The integral of the speed from 0 to u.
    double distanceAt (double u) const noexcept
    {
        if (u <= peak)
            return start * u + (1.0 - start) * (u - peak / pi * std::sin (pi * u / peak)) * 0.5;

        const auto rest = 1.0 - peak;
        const auto after = u - peak;
        return peak * (1.0 + start) * 0.5 + end * after + (1.0 - end) * (after + rest / pi * std::sin (pi * after / rest)) * 0.5;
    }
};
} // namespace wexla
