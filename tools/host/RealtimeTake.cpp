/*
 * Calls the plug-in's processBlock on a thread of its own, one block per block period of the
 * steady clock, and copies channels 0 and 1 of each block into a buffer allocated beforehand.
 * start sets time zero and launches run, and endAt can move the end while the thread runs through
 * an atomic. takeAudio joins the thread and copies out what was played. The thread stops at the
 * end sample, when the room is full, or when the destructor raises the stop flag.
 */
#include "RealtimeTake.h"

#include <cmath>

RealtimeTake::RealtimeTake (juce::AudioPluginInstance& instanceToPlay, double sampleRate, int samplesPerBlock, double longestSeconds)
    : instance (instanceToPlay),
      rate (sampleRate),
      blockSize (samplesPerBlock),
      take (2, (int) std::ceil (longestSeconds * sampleRate / samplesPerBlock) * samplesPerBlock),
      block (juce::jmax (instanceToPlay.getTotalNumInputChannels(), instanceToPlay.getTotalNumOutputChannels(), 2), samplesPerBlock),
      endSample (take.getNumSamples())
{
    take.clear();
    midi.ensureSize (4096);
}

RealtimeTake::~RealtimeTake()
{
    // The flag is raised before joining so the loop exits at its next check instead of running to
    // its end.
    stopNow = true;
    if (thread.joinable())
        thread.join();
}

void RealtimeTake::start()
{
    startTime = Clock::now();
    thread = std::thread ([this] { run(); });
}

double RealtimeTake::now() const
{
    return std::chrono::duration<double> (Clock::now() - startTime).count();
}

void RealtimeTake::endAt (double seconds)
{
    // Rounded up to a whole sample (1.5 s at 44100 Hz gives 66150); the loop plays every block
    // that starts before this sample.
    endSample = (juce::int64) std::ceil (seconds * rate);
}

void RealtimeTake::run()
{
    juce::Thread::setCurrentThreadName ("wexla-host audio");
    const auto blockDuration = std::chrono::duration<double> (blockSize / rate);

    int position = 0;
    for (juce::int64 index = 0; ! stopNow.load(); ++index)
    {
        if (position >= endSample.load())
            break;

        if (position + blockSize > take.getNumSamples())
        {
            outOfRoom = true;
            break;
        }

        // Block n is due n block periods after startTime rather than after the previous block, so
        // time spent in processBlock does not accumulate as drift.
        const auto due = startTime + std::chrono::duration_cast<Clock::duration> (blockDuration * (double) index);
        // A block more than one period past its due time is counted as late and played without
        // sleeping.
        if (Clock::now() > due + std::chrono::duration_cast<Clock::duration> (blockDuration))
            ++late;
        else
            std::this_thread::sleep_until (due);

        block.clear();
        midi.clear();
        instance.processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            take.copyFrom (channel, position, block, channel, 0, blockSize);
        position += blockSize;
    }

    samplesPlayed = position;
    finished = true;
}

juce::AudioBuffer<float> RealtimeTake::takeAudio()
{
    if (thread.joinable())
        thread.join();

    juce::AudioBuffer<float> result (2, samplesPlayed);
    for (int channel = 0; channel < 2; ++channel)
        result.copyFrom (channel, 0, take, channel, 0, samplesPlayed);
    return result;
}
