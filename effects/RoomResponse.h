#pragma once

#include <cstddef>

#include <juce_audio_basics/juce_audio_basics.h>

namespace wexla
{
// The room's impulse response at the host's rate, made from the embedded WAV exactly as the framework's
// convolution loads a response with Stereo::yes, Trim::no and Normalise::yes: at most two channels
// read, resampled by a ResamplingAudioSource to the rate, scaled so that the channel of most energy has
// an energy of 1/64. Always two channels (a mono file is used for both).
namespace RoomResponse
{
// Empty (no channels) when the bytes are not a readable audio file.
juce::AudioBuffer<float> load (const void* wavData, size_t numBytes, double sampleRate);

// How long the response rings, in seconds: up to its last sample within 60 dB of its peak. 0 for bytes
// that are no audio file. Measured once a process for the same bytes (ringSeconds), or every time.
double ringSeconds (const void* wavData, size_t numBytes);
double measureRing (const void* wavData, size_t numBytes);
}
} // namespace wexla
