#pragma once

#include <algorithm>

#include <juce_audio_basics/juce_audio_basics.h>

// The largest magnitude of any channel over samples [start, start + length); a negative length
// reaches the end of the buffer.
inline float peakOf (const juce::AudioBuffer<float>& b, int start = 0, int length = -1)
{
    if (length < 0)
        length = b.getNumSamples() - start;

    float p = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        p = std::max (p, b.getMagnitude (c, start, length));
    return p;
}
