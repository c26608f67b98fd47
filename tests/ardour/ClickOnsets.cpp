#include "ClickOnsets.h"

#include <cmath>

namespace
{
constexpr float thresholdShareOfPeak = 0.02f; // -34 dB
constexpr double quietSeconds = 0.010;        // clicks are at least this far apart
constexpr float standOut = 4.0f;              // a click's strike rises this far above what sounded just
                                              // before it (the tail of a click, or the stick's rasp)
} // namespace

std::vector<double> findClickOnsets (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto louder = [&audio] (int i)
    {
        auto level = 0.0f;
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            level = std::max (level, std::abs (audio.getSample (channel, i)));
        return level;
    };

    auto peak = 0.0f;
    for (int i = 0; i < audio.getNumSamples(); ++i)
        peak = std::max (peak, louder (i));

    std::vector<double> onsets;
    if (peak <= 0.0f)
        return onsets;

    const auto threshold = peak * thresholdShareOfPeak;
    const auto quietSamples = (int) std::lround (quietSeconds * sampleRate);
    const auto justBefore = [&] (int i)
    {
        // From 7 ms to 1.4 ms before the sample (at 44.1 kHz): what sounded before the click began.
        auto level = 0.0f;
        for (int k = std::max (0, i - (int) (0.007 * sampleRate)); k < i - (int) (0.0014 * sampleRate); ++k)
            level = std::max (level, louder (k));
        return level;
    };

    int lastOnset = -quietSamples;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        if (louder (i) > threshold && i - lastOnset >= quietSamples && louder (i) > standOut * justBefore (i))
        {
            onsets.push_back (i / sampleRate);
            lastOnset = i;
        }
    }

    return onsets;
}
