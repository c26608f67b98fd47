#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "BenchScene.h"

// One measured run: a scene played into fresh instances in blocks of one size, several times over
// (plays), with the time every block spent in processBlock.
//
// A block's time in a play is the wall-clock time (std::chrono::steady_clock, about 20 ns to read)
// around its processBlock call on the calling thread: what a deadline sees, waits included. The
// thread's context-switch counters are read just before and after each block; when the scheduler
// switched the thread out during the block (another program on the core), the wall-clock time
// holds that program's time too, and the block's thread CPU time (CLOCK_THREAD_CPUTIME_ID, less
// the cost of reading the clocks) stands in for it.
//
// On a shared or virtual machine a few blocks of any play still take far longer for reasons
// outside the plug-in (the hypervisor, interrupts, caches another program emptied). Every play
// gets identical input, so the run's time for a block is the shortest of its plays: the plug-in's
// own cost of that block, with the machine's hiccups filtered out unless they hit the same block
// in every play.
struct BenchRun
{
    juce::String label; // the bundle's
    BenchScene scene = BenchScene::idle;
    int blockSize = 0;
    double sampleRate = 0.0;

    std::vector<std::vector<double>> playMicroseconds; // [play][block], as above
    std::vector<std::vector<bool>> playPreempted;      // [play][block]: the thread was switched out
    std::vector<double> microseconds;                   // [block]: the shortest of the plays

    int waitedBlocks = 0;          // block plays in which the thread gave up the processor itself
    long pageFaults = 0;           // page faults of the thread within the timed blocks, all plays
    double threadCpuSeconds = 0.0; // the calling thread's CPU time over the timed blocks, all plays
    double processCpuSeconds = 0.0; // the whole process's, so the plug-in's own threads too
    float peak = 0.0f;             // the largest output sample of the timed blocks

    int plays() const { return (int) playMicroseconds.size(); }
    int blocks() const { return (int) microseconds.size(); }
    double audioSeconds() const { return (double) blocks() * plays() * blockSize / sampleRate; }
    int preemptedBlocks() const;   // block plays in which the thread was switched out
};

namespace BenchRunner
{
constexpr double warmUpSeconds = 2.0;

// The longest an LV2 instrument still silent after the warm-up is given, in real time, to load.
constexpr int loadingWaitSeconds = 5;

// The number of blocks that cover the given seconds of audio (at least one).
int blocksFor (double seconds, double sampleRate, int blockSize);

// One play: prepares the fresh instance for real-time processing at the run's rate and block
// size, plays warmUpSeconds of the scene untimed (and, for an LV2 instrument still silent, up to
// loadingWaitSeconds more in real time until it sounds, then warmUpSeconds again), then `seconds` of it timed, adds the play to
// the run (and updates its per-block times), then releases the instance. progress gets the share
// of the play done (0 to 1) now and then.
void play (juce::AudioPluginInstance& instance, BenchRun& run, double seconds,
           const std::function<void (double)>& progress);
} // namespace BenchRunner
