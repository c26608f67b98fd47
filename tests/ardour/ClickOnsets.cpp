#include "ClickOnsets.h"

#include <cmath>

namespace
{
constexpr float thresholdShareOfPeak = 0.02f; // -34 dB
constexpr double quietSeconds = 0.010;        // a click never falls silent this long inside itself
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
    auto quietFor = quietSamples;

    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        if (louder (i) > threshold)
        {
            if (quietFor >= quietSamples)
                onsets.push_back (i / sampleRate);
            quietFor = 0;
        }
        else
        {
            ++quietFor;
        }
    }

    return onsets;
}
