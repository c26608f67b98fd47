/*
 * Turns the embedded WAV bytes into a two-channel response at a requested rate: it decodes them
 * with JUCE's basic formats from memory, resamples, normalises and duplicates mono. ringSeconds()
 * caches measureRing() per (size, content hash) under a static mutex. measureRing() loads at a
 * fixed 44100 Hz and finds the last sample above one thousandth of the peak.
 */
#include "RoomResponse.h"

#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <string_view>
#include <utility>

#include <juce_audio_formats/juce_audio_formats.h>

namespace wexla
{
namespace
{
juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& buffer, double sourceRate, double destinationRate)
{
    // Equal rates return a plain copy, skipping the resampler.
    if (sourceRate == destinationRate)
        return buffer;

    // The ratio is source over destination: a 48000 Hz file at 44100 Hz gives about 1.088, and
    // 48000 samples become 44100.
    const auto ratio = sourceRate / destinationRate;

    // MemoryAudioSource needs a non-const buffer and, with false, reads this copy without copying
    // it again, so the copy must outlive the source.
    juce::AudioBuffer<float> original = buffer;
    juce::MemoryAudioSource memorySource (original, false);
    juce::ResamplingAudioSource resamplingSource (&memorySource, false, buffer.getNumChannels());

    const auto finalSize = juce::roundToInt (juce::jmax (1.0, buffer.getNumSamples() / ratio));
    resamplingSource.setResamplingRatio (ratio);
    // The whole output length is prepared as one block, so the single getNextAudioBlock() below
    // fills the result at once.
    resamplingSource.prepareToPlay (finalSize, sourceRate);

    juce::AudioBuffer<float> result (buffer.getNumChannels(), finalSize);
    resamplingSource.getNextAudioBlock ({ &result, 0, result.getNumSamples() });
    return result;
}

void normalise (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    // The energy of a channel is its sum of squares; the largest across channels sets the scale.
    float maxEnergy = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        maxEnergy = juce::jmax (maxEnergy, std::accumulate (samples, samples + numSamples, 0.0f,
                                                            [] (float sum, float x) { return sum + x * x; }));
    }

    // Scaling by 0.125 / sqrt(E) leaves that channel with energy 1/64. For example, E = 4 gives a
    // factor of 0.0625 and an energy of 4 × 0.0039 = 0.0156. A near-silent response is left
    // unscaled rather than blown up.
    const auto factor = maxEnergy < 1.0e-8f ? 1.0f : 0.125f / std::sqrt (maxEnergy);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel), factor, numSamples);
}
}

juce::AudioBuffer<float> RoomResponse::load (const void* wavData, size_t numBytes, double sampleRate)
{
    if (wavData == nullptr || numBytes == 0)
        return {};

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (wavData, numBytes, false)));

    // The negated comparison also rejects a NaN rate, not just zero or negative ones.
    if (reader == nullptr || ! (reader->sampleRate > 0.0))
        return {};

    // A file of more than two channels reads only its first two.
    const auto numChannels = juce::jlimit (1, 2, (int) reader->numChannels);
    juce::AudioBuffer<float> file (numChannels, (int) reader->lengthInSamples);
    reader->read (file.getArrayOfWritePointers(), numChannels, 0, file.getNumSamples());

    // An empty file counts as a unit impulse.
    if (file.getNumSamples() == 0)
    {
        file.setSize (1, 1);
        file.setSample (0, 0, 1.0f);
    }

    auto result = resample (file, reader->sampleRate, sampleRate);
    normalise (result);

    if (result.getNumChannels() == 1)
    {
        // setSize with keepExisting true keeps channel 0 while adding channel 1, which then gets a
        // copy of it.
        result.setSize (2, result.getNumSamples(), true);
        result.copyFrom (1, 0, result, 0, 0, result.getNumSamples());
    }

    return result;
}

double RoomResponse::ringSeconds (const void* wavData, size_t numBytes)
{
    // Every instance asks it of the same bytes: measured once a process for each response.
    static std::mutex lock;
    static std::map<std::pair<size_t, size_t>, double> measured;

    // The key is the length plus a hash of the content, so equal bytes at different addresses
    // share one entry; null bytes hash as 0.
    const auto key = std::make_pair (numBytes, wavData == nullptr ? (size_t) 0
                                                                   : std::hash<std::string_view>() ({ static_cast<const char*> (wavData), numBytes }));
    // The lock stays held through measureRing(), so callers racing on a new response wait for the
    // one measurement instead of repeating it.
    const std::lock_guard<std::mutex> guard (lock);

    if (const auto found = measured.find (key); found != measured.end())
        return found->second;

    return measured[key] = measureRing (wavData, numBytes);
}

double RoomResponse::measureRing (const void* wavData, size_t numBytes)
{
    // A fixed rate makes the result independent of the host's rate.
    constexpr double rate = 44100.0;
    const auto response = load (wavData, numBytes, rate);

    float peak = 0.0f;
    for (int channel = 0; channel < response.getNumChannels(); ++channel)
        peak = std::max (peak, response.getMagnitude (channel, 0, response.getNumSamples()));

    // A strict comparison against this floor means an all-zero or empty response ends at 0 and
    // rings 0 seconds.
    const auto floor = peak * 0.001f; // -60 dB
    int end = 0;
    for (int channel = 0; channel < response.getNumChannels(); ++channel)
    {
        const auto* samples = response.getReadPointer (channel);
        // Each channel scans backwards only down to the latest end found so far, so end becomes
        // the maximum over channels. With a last loud sample at index 44099, end is 44100, or 1.0
        // second.
        for (int i = response.getNumSamples(); i > end; --i)
        {
            if (std::abs (samples[i - 1]) > floor)
            {
                end = i;
                break;
            }
        }
    }

    return end / rate;
}
} // namespace wexla
