#include "ScrapeTake.h"

#include <cmath>

namespace
{
// The instrument's geometry as a player meets it: 36 ridges along the wheel's 128 positions, and a
// stick that glides to each new wheel value in 2048 samples.
constexpr int ridges = 36;
constexpr int wheelPositions = 128;
constexpr double glideSamples = 2048.0;
} // namespace

std::vector<ScrapeTake::WheelStep> ScrapeTake::wheel() const
{
    std::vector<WheelStep> steps { { placeTime, 1 } };
    for (int value = 2; value < wheelPositions; ++value)
        steps.push_back ({ firstStep + (value - 2) * stepInterval, value });
    return steps;
}

std::vector<double> ScrapeTake::expectedClicks() const
{
    std::vector<double> clicks { noteOn };

    // Boundary k lies at wheel position k * 128 / 36; the step to the first value at or past it
    // crosses it part of the way through its glide.
    for (int boundary = 1; boundary < ridges; ++boundary)
    {
        const auto position = (double) boundary * wheelPositions / ridges;
        const auto value = (int) std::ceil (position - 1.0e-9);
        const auto glided = (position - (value - 1)) * glideSamples;
        clicks.push_back (firstStep + (value - 2) * stepInterval + std::ceil (glided - 1.0e-9) / sampleRate);
    }

    return clicks;
}

juce::String ScrapeTake::asLuaFields() const
{
    juce::String lua;
    lua << "    seconds = " << juce::String (length, 6) << ",\n";
    lua << "    note = { start = " << juce::String (noteOn, 6) << ", stop = " << juce::String (noteOff, 6) << ", key = " << key
        << ", velocity = " << velocity << " },\n";
    lua << "    wheel = {\n";
    for (const auto& step : wheel())
        lua << "        { time = " << juce::String (step.time, 6) << ", value = " << step.value << " },\n";
    lua << "    },\n";
    return lua;
}
