#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

// Plays a prepared plug-in instance on a thread of its own, as an audio device calls a host: block
// after block in step with the clock, block n no earlier than n blocks' time after the start, with no
// MIDI, into a buffer allocated beforehand. The thread never waits on anything but the clock: when
// it falls behind (a slow machine, a sanitizer build) it plays the late blocks at once, one after
// the other, and counts them.
class RealtimeTake
{
public:
    using Clock = std::chrono::steady_clock;

    // Room for at most longestSeconds of audio, allocated here. The instance must have been prepared
    // at this rate and block size.
    RealtimeTake (juce::AudioPluginInstance& instance, double sampleRate, int blockSize, double longestSeconds);
    // Stops the thread if it still runs.
    ~RealtimeTake();

    // Starts the thread: the take's time 0 is now.
    void start();

    // Seconds on the take's clock (from start()).
    double now() const;

    // The take ends with the block that holds this time; the thread stops there by itself.
    void endAt (double seconds);

    // The thread has played its last block (the end, or the end of the room).
    bool hasFinished() const { return finished.load(); }

    // After the thread has finished (joins it): the blocks it played, and whether it ran out of room
    // before the end it was given.
    juce::AudioBuffer<float> takeAudio();
    bool ranOutOfRoom() const { return outOfRoom; }
    int lateBlocks() const { return late.load(); }

private:
    void run();

    juce::AudioPluginInstance& instance;
    const double rate;
    const int blockSize;
    juce::AudioBuffer<float> take;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;

    Clock::time_point startTime;
    std::atomic<juce::int64> endSample;
    std::atomic<bool> stopNow { false };
    std::atomic<bool> finished { false };
    std::atomic<int> late { 0 };
    int samplesPlayed = 0; // written by the thread, read after it is joined
    bool outOfRoom = false;
    std::thread thread;
};
