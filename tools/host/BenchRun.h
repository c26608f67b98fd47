#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "BenchScene.h"

// One measured run: a scene played into one instance in blocks of one size, with the time every
// block spent in processBlock.
//
// A block's time is the wall-clock time (std::chrono::steady_clock, about 20 ns to read) around
// its processBlock call on the calling thread: that is what a deadline sees, waits included. The
// thread's context-switch counters are read just before and after each block. When the scheduler
// switched the thread out during a block (another program, or the plug-in's own threads on the
// same core), the wall-clock time holds their time too; such a block counts with the thread's own
// CPU time instead (CLOCK_THREAD_CPUTIME_ID, less the cost of reading the clocks). A block in which
// the thread gave up the processor itself (a wait) keeps its wall-clock time and is counted.
struct BenchRun
{
    juce::String label; // the bundle's
    BenchScene scene = BenchScene::idle;
    int blockSize = 0;
    double sampleRate = 0.0;

    std::vector<double> microseconds;     // per timed block: its time, as above
    std::vector<double> wallMicroseconds; // per timed block
    std::vector<double> cpuMicroseconds;  // per timed block, the clocks' own cost taken off
    std::vector<bool> preempted;          // per timed block: the scheduler switched the thread out
    std::vector<bool> waited;             // per timed block: the thread gave up the processor itself
    long pageFaults = 0;                  // page faults of the thread within the timed blocks
    double threadCpuSeconds = 0.0;        // the calling thread's CPU time over the timed blocks
    double processCpuSeconds = 0.0;       // the whole process's, so the plug-in's own threads too
    float peak = 0.0f;                    // the largest output sample of the timed blocks

    int count (const std::vector<bool>& flags) const { return (int) std::count (flags.begin(), flags.end(), true); }
};

namespace BenchRunner
{
constexpr double warmUpSeconds = 2.0;

// The number of blocks that cover the given seconds of audio (at least one).
int blocksFor (double seconds, double sampleRate, int blockSize);

// Prepares the instance for real-time processing at the run's rate and block size, plays
// warmUpSeconds of the scene untimed, then `seconds` of it timed, then releases the instance.
// progress gets the share of the run done (0 to 1) now and then.
void play (juce::AudioPluginInstance& instance, BenchRun& run, double seconds,
           const std::function<void (double)>& progress);
} // namespace BenchRunner
