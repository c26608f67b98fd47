#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wexla
{
// One stroke of the stick: from a ridge boundary, over a number of ridges, at an even speed, in a given
// number of samples. Ridge r spans positions r to r + 1 (in ridges, 0 to numRidges). The stick crosses
// boundary i of the stroke (i = 0 at its start) on the first sample it reaches it, sample
// ceil (i * length / ridges), and each crossing plays the ridge it enters: a stroke of n ridges plays
// n clicks, the first on its first sample. It comes to rest on the boundary after its last ridge.
class StrokeMotion
{
public:
    // startBoundary is moved as little as needed for the stroke to fit on the body; ridges is kept
    // within 1 and numRidges, and the length is at least one sample.
    void start (int startBoundary, int strokeRidges, bool upwards, double lengthSamples, int numRidges, float strokePressure) noexcept
    {
        ridges = std::clamp (strokeRidges, 1, numRidges);
        up = upwards;
        first = up ? std::clamp (startBoundary, 0, numRidges - ridges) : std::clamp (startBoundary, ridges, numRidges);
        length = std::isfinite (lengthSamples) ? std::max (lengthSamples, 1.0) : 1.0;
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
    // sample, in order, and returns the stick's position in ridges.
    template <typename OnCrossing>
    double advance (OnCrossing&& onCrossing) noexcept
    {
        while (crossed < ridges && (double) crossed * length <= (double) elapsed * ridges)
        {
            onCrossing (up ? first + crossed : first - 1 - crossed);
            ++crossed;
        }

        const auto travelled = std::min ((double) elapsed / length, 1.0) * ridges;
        ++elapsed;
        if (crossed == ridges && (double) elapsed >= length)
            moving = false;

        return up ? first + travelled : first - travelled;
    }

    // Where the stick comes to rest.
    int endBoundary() const noexcept { return up ? first + ridges : first - ridges; }

private:
    int first = 0;
    int ridges = 1;
    bool up = true;
    double length = 1.0;
    float pressure = 0.0f;
    int64_t elapsed = 0;
    int crossed = 0;
    bool moving = false;
};
} // namespace wexla
