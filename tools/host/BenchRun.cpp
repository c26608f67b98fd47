#include "BenchRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "OfflineRenderer.h"
#include "ProcessCounters.h"

int BenchRun::preemptedBlocks() const
{
    int count = 0;
    for (const auto& play : playPreempted)
        count += (int) std::count (play.begin(), play.end(), true);
    return count;
}

namespace BenchRunner
{
namespace
{
using ProcessCounters::threadEventsSoFar;

double cpuMicroseconds (clockid_t clock)
{
    timespec time {};
    clock_gettime (clock, &time);
    return (double) time.tv_sec * 1.0e6 + (double) time.tv_nsec * 1.0e-3;
}

// Plays one block of the scene, starting at sample position of its timeline.
class ScenePlayer
{
public:
    ScenePlayer (juce::AudioPluginInstance& plugin, BenchScene sceneToPlay, int blockSize, double rate)
        : instance (plugin),
          scene (sceneToPlay),
          sampleRate (rate),
          buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), 2), blockSize)
    {
        midi.ensureSize (4096);
    }

    // The host's side of a block, outside any timing: a cleared buffer and the block's MIDI.
    void prepareBlock()
    {
        buffer.clear();
        midi.clear();
        BenchScenes::addEvents (scene, position, buffer.getNumSamples(), midi, sampleRate);
    }

    void process()
    {
        instance.processBlock (buffer, midi);
        position += buffer.getNumSamples();
    }

    float peak() const
    {
        float largest = 0.0f;
        for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
            largest = juce::jmax (largest, buffer.getMagnitude (channel, 0, buffer.getNumSamples()));
        return largest;
    }

private:
    juce::AudioPluginInstance& instance;
    const BenchScene scene;
    const double sampleRate;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::int64 position = 0;
};

// What a block's CPU-time reading holds beyond processBlock: the cost of reading the clocks
// (the median of many readings around nothing).
double clockCostMicroseconds()
{
    std::vector<double> readings (1001);
    for (auto& reading : readings)
    {
        const auto cpuStart = cpuMicroseconds (CLOCK_THREAD_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        const auto end = std::chrono::steady_clock::now();
        const auto cpuEnd = cpuMicroseconds (CLOCK_THREAD_CPUTIME_ID);
        juce::ignoreUnused (start, end);
        reading = cpuEnd - cpuStart;
    }

    std::nth_element (readings.begin(), readings.begin() + 500, readings.end());
    return readings[500];
}

// Each block's shortest time among the plays.
void takeShortestPlays (BenchRun& run)
{
    run.microseconds = run.playMicroseconds.front();
    for (const auto& play : run.playMicroseconds)
        for (size_t block = 0; block < play.size(); ++block)
            run.microseconds[block] = std::min (run.microseconds[block], play[block]);
}
} // namespace

int blocksFor (double seconds, double sampleRate, int blockSize)
{
    return juce::jmax (1, (int) std::ceil (seconds * sampleRate / blockSize));
}

void play (juce::AudioPluginInstance& instance, BenchRun& run, double seconds, const std::function<void (double)>& progress)
{
    using Clock = std::chrono::steady_clock;

    OfflineRenderer::prepare (instance, run.sampleRate, run.blockSize, false);
    ScenePlayer player (instance, run.scene, run.blockSize, run.sampleRate);

    const auto warmUpBlocks = blocksFor (warmUpSeconds, run.sampleRate, run.blockSize);
    const auto timedBlocks = blocksFor (seconds, run.sampleRate, run.blockSize);
    const auto totalBlocks = (double) (warmUpBlocks + timedBlocks);
    const auto progressEvery = juce::jmax (1, timedBlocks / 200);

    bool sounded = false;
    for (int block = 0; block < warmUpBlocks; ++block)
    {
        player.prepareBlock();
        player.process();
        sounded = sounded || player.peak() > 0.0f;
        if (progress && block % progressEvery == 0)
            progress (block / totalBlocks);
    }

    // An LV2 instrument may load its sounds in its worker thread (avldrums loads its kit so) and stay
    // silent until it has, which offline warm-up, far faster than real time, does not wait for. Scenes
    // with notes then go on at the pace of real time until it first sounds, for at most a few seconds.
    if (! sounded && run.scene != BenchScene::idle && instance.getPluginDescription().pluginFormatName == "LV2")
    {
        const auto blockDuration = std::chrono::duration<double> (run.blockSize / run.sampleRate);
        const auto giveUp = Clock::now() + std::chrono::seconds (loadingWaitSeconds);

        while (! sounded && Clock::now() < giveUp)
        {
            player.prepareBlock();
            player.process();
            sounded = player.peak() > 0.0f;
            std::this_thread::sleep_for (blockDuration);
        }

        // Then the warm-up once more, so that the timed play finds its voices as any other's.
        for (int block = 0; sounded && block < warmUpBlocks; ++block)
        {
            player.prepareBlock();
            player.process();
        }
    }

    std::vector<double> times ((size_t) timedBlocks, 0.0);
    std::vector<bool> preempted ((size_t) timedBlocks, false);
    const auto clockCost = clockCostMicroseconds();

    const auto threadStart = cpuMicroseconds (CLOCK_THREAD_CPUTIME_ID);
    const auto processStart = cpuMicroseconds (CLOCK_PROCESS_CPUTIME_ID);

    for (int block = 0; block < timedBlocks; ++block)
    {
        player.prepareBlock();

        const auto eventsBefore = threadEventsSoFar();
        const auto cpuStart = cpuMicroseconds (CLOCK_THREAD_CPUTIME_ID);
        const auto start = Clock::now();
        player.process();
        const auto end = Clock::now();
        const auto cpuEnd = cpuMicroseconds (CLOCK_THREAD_CPUTIME_ID);
        const auto eventsAfter = threadEventsSoFar();

        const auto index = (size_t) block;
        preempted[index] = ProcessCounters::countsThreadSwitches() && eventsAfter.involuntarySwitches != eventsBefore.involuntarySwitches;
        times[index] = preempted[index] ? juce::jmax (0.0, cpuEnd - cpuStart - clockCost)
                                        : std::chrono::duration<double, std::micro> (end - start).count();
        run.waitedBlocks += eventsAfter.voluntarySwitches != eventsBefore.voluntarySwitches ? 1 : 0;
        run.pageFaults += eventsAfter.pageFaults - eventsBefore.pageFaults;
        run.peak = juce::jmax (run.peak, player.peak());

        if (progress && block % progressEvery == 0)
            progress ((warmUpBlocks + block) / totalBlocks);
    }

    run.threadCpuSeconds += (cpuMicroseconds (CLOCK_THREAD_CPUTIME_ID) - threadStart) * 1.0e-6;
    run.processCpuSeconds += (cpuMicroseconds (CLOCK_PROCESS_CPUTIME_ID) - processStart) * 1.0e-6;

    run.playMicroseconds.push_back (std::move (times));
    run.playPreempted.push_back (std::move (preempted));
    takeShortestPlays (run);

    instance.releaseResources();
    if (progress)
        progress (1.0);
}
} // namespace BenchRunner
