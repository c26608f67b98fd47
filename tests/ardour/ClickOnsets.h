#pragma once

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

// Where the clicks of a dry render start, in seconds: the louder channel rises above a small share
// of the render's peak after a stretch of quiet. Made for clicks without a room tail, well apart.
std::vector<double> findClickOnsets (const juce::AudioBuffer<float>& audio, double sampleRate);
