#pragma once

#include <array>
#include <atomic>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/AllocationCounter.h"

// The audio thread of the soak: plays every instance block by block in real time, as a host's audio
// callback would, with random notes, wheel movements and parameter automation, and checks every
// block: finite samples, no allocation, lock or wait inside the instance's processBlock, and the
// audio thread's CPU time for it against the block's duration (wall-clock time would count the time
// the system gave to other programs).
class SoakPlayer : private juce::Thread
{
public:
    struct Findings
    {
        std::atomic<juce::int64> blocks { 0 };
        std::atomic<juce::int64> nonFiniteSamples { 0 };
        std::atomic<juce::int64> allocations { 0 };
        std::atomic<juce::int64> allocationsAfterWarmUp { 0 };
        std::atomic<juce::int64> locks { 0 };
        std::atomic<juce::int64> waits { 0 };
        std::atomic<juce::int64> waitsInHostCode { 0 }; // of those, called from this program's own code
        std::atomic<juce::int64> lateBlocks { 0 };     // one instance's block took more CPU time than its duration
        std::atomic<juce::int64> lateBlocksAfterWarmUp { 0 };
        std::atomic<juce::int64> overruns { 0 };       // all instances together missed the period
        std::atomic<double> worstBlockShare { 0.0 };   // the longest block of one instance / its duration
        std::atomic<double> worstPeriodShare { 0.0 };  // the longest period of all instances / its duration
        std::atomic<double> meanBlockShare { 0.0 };

        // Where the locks inside processBlock were called from, each return address once.
        static constexpr int maxLockCallers = 16;
        std::array<std::atomic<const void*>, maxLockCallers> lockCallers {};
        // The waits inside processBlock, one site for each stack they were called from (innermost
        // frame first, starting at the caller of the waiting function), with how many waits it made.
        // Only the audio thread writes them, while it runs; they are read once it has stopped.
        struct WaitSite
        {
            std::array<const void*, AllocationCounter::Scope::maxWaitFrames> frames {};
            int numFrames = 0;
            juce::int64 count = 0;
            bool inHostCode = false;
        };
        static constexpr int maxWaitSites = 16;
        int numWaitSites = 0;
        std::array<WaitSite, maxWaitSites> waitSites {};
    };

    // Blocks of every instance until warmUpSeconds have been played count as the warm-up.
    SoakPlayer (std::vector<juce::AudioPluginInstance*> instancesToPlay, double sampleRate, int blockSize,
                juce::int64 seed, double warmUpSeconds);
    ~SoakPlayer() override;

    void start();
    void stop();

    const Findings& getFindings() const noexcept { return findings; }

private:
    struct Performer
    {
        juce::AudioPluginInstance* instance = nullptr;
        std::array<juce::AudioProcessorParameter*, 8> parameters {};
        juce::MidiBuffer midi;
        juce::Random random;
        int wheel = 64;
        int wheelStep = 3;
        int heldNote = -1;
    };

    void run() override;
    void prepareEvents (Performer& performer);
    void processOne (Performer& performer);
    void noteLockCaller (const void* caller) noexcept;
    void noteWait (const AllocationCounter::Scope& scope) noexcept;

    // Where this program's own code (the host side of the framework included) is loaded.
    std::uintptr_t hostCodeBegin = 0, hostCodeEnd = 0;

    std::vector<Performer> performers;
    const double sampleRate;
    const int blockSize;
    const juce::int64 warmUpBlocks;
    juce::AudioBuffer<float> buffer;
    Findings findings;
    double totalBlockShare = 0.0;
};
