#pragma once

#include <cstdint>
#include <vector>

// Strokes played from the click archive as the plug-in's voices play them (each click fading
// linearly from 1 to 0 over its length, at the voice gain), dry and mono at 44100 Hz: what the
// content sounds like before the engine adds its own stroke and rasp.
namespace clickgen
{
    struct StrokeShape
    {
        int stick = 0;
        int pressure = 0;
        int firstRidge = 0;
        int clicks = 24;            // consecutive ridges from the first, wrapping round
        double meanGapMs = 15.0;
        double gapSpreadMs = 4.0;   // gaps drawn evenly within mean ± spread
        uint64_t seed = 1;          // the gaps and the takes
    };

    // 24 consecutive ridges with irregular gaps around 15 ms, and 4 ridges within about 30 ms.
    StrokeShape longStroke (int stick, int pressure);
    StrokeShape shortStroke (int stick, int pressure);

    // Each click plays a take drawn at random.
    std::vector<float> renderStroke (const std::vector<uint8_t>& archive, const StrokeShape& stroke);

    // Every click of one stick and pressure (all ridges, all takes) back to back: the bank's colour.
    std::vector<float> concatenatedClicks (const std::vector<uint8_t>& archive, int stick, int pressure);

    // The three ways a stick's sound is held beside the recording: "bank" (its concatenated clicks),
    // "long stroke" and "short stroke", all at the given pressure.
    struct Rendering
    {
        const char* name;
        std::vector<float> samples;
    };

    std::vector<Rendering> stickRenderings (const std::vector<uint8_t>& archive, int stick, int pressure);

    constexpr double voiceGain = 0.7;
}
