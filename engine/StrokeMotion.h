#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "CarvedRidges.h"
#include "HandSpeed.h"

namespace wexla
{
// One stroke of the stick: from a ridge boundary, over a number of ridges, in a given number of
// samples, at the speed of a hand. Ridge r spans the carved boundaries r to r + 1 (CarvedRidges).
// The stick crosses a boundary on the first sample its position reaches it, and each crossing plays
// the ridge it enters: a stroke of n ridges plays n clicks, the first on its first sample, and comes
// to rest on the boundary after its last ridge.
class StrokeMotion
{
public:
    // startBoundary is moved as little as needed for the stroke to fit on the body; ridges is kept
    // within 1 and numRidges, and the length is at least one sample.
    void start (int startBoundary, int strokeRidges, bool upwards, double lengthSamples, int numRidges, float strokePressure,
                HandSpeed handSpeed) noexcept
    {
        bodyRidges = numRidges;
        ridges = std::clamp (strokeRidges, 1, numRidges);
        up = upwards;
        first = up ? std::clamp (startBoundary, 0, numRidges - ridges) : std::clamp (startBoundary, ridges, numRidges);
        from = CarvedRidges::boundary (first, numRidges);
        to = CarvedRidges::boundary (endBoundary(), numRidges);
        length = std::isfinite (lengthSamples) ? std::max (lengthSamples, 1.0) : 1.0;
        speed = handSpeed;
        pressure = strokePressure;
        elapsed = 0;
        crossed = 0;
        moving = true;
    }

    void stop() noexcept { moving = false; }
    bool isMoving() const noexcept { return moving; }
    bool isUpwards() const noexcept { return up; }
    float getPressure() const noexcept { return pressure; }

    // Advances by one sample: calls onCrossing (ridge) for every boundary the stick reaches at this
    // sample, in order, and returns the stick's position in ridges (where it rests, on the last sample).
    template <typename OnCrossing>
    double advance (OnCrossing&& onCrossing) noexcept
    {
        const auto position = from + (to - from) * speed.travelled ((double) elapsed / length);

        // Compared with the very position reported, so that a click falls exactly where it crosses.
        while (crossed < ridges && hasReached (position, CarvedRidges::boundary (up ? first + crossed : first - crossed, bodyRidges)))
        {
            onCrossing (up ? first + crossed : first - 1 - crossed);
            ++crossed;
        }

        ++elapsed;
        if (crossed == ridges && (double) elapsed >= length)
        {
            moving = false;
            return to;
        }

        return position;
    }

    // The boundary where the stick comes to rest.
    int endBoundary() const noexcept { return up ? first + ridges : first - ridges; }

private:
    int bodyRidges = 1;
    int first = 0;
    int ridges = 1;
    bool up = true;
    double from = 0.0;
    double to = 1.0;
    double length = 1.0;
    HandSpeed speed;
    float pressure = 0.0f;
    int64_t elapsed = 0;
    int crossed = 0;
    bool moving = false;

    bool hasReached (double position, double boundary) const noexcept { return up ? position >= boundary : position <= boundary; }
};
} // namespace wexla
