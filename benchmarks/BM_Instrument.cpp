// The whole instrument per block, played directly (no plug-in layer): the three scenes of the bench
// command at 32, 64 and 1024 samples and 48 kHz. Reports the mean and the 99th-percentile block as a
// share of the block's duration, the figures that decide whether a host hears a dropout.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/Instrument.h"

using namespace wexla;

namespace
{
enum Scene { idle, scrape, full, hits };

constexpr double rate = 48000.0;

// A note held and the wheel swinging end to end every 2048 samples; full adds a short note every 64.
// hits: the bench's drum scene, four notes on channel 10 on every sixteenth at 120 BPM.
void addSceneMidi (Scene scene, juce::MidiBuffer& midi, int64_t start, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = start + i;
        if (scene == idle)
            return;
        if (scene == hits)
        {
            if (t % 6000 == 0)
                for (const auto note : { 36, 38, 42, 46 })
                    midi.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 100), i);
            if (t % 6000 == 3000)
                for (const auto note : { 36, 38, 42, 46 })
                    midi.addEvent (juce::MidiMessage::noteOff (10, note), i);
            continue;
        }
        if (t == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i);
        if (t % 2048 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, (t / 2048) % 2 == 0 ? 127 : 1), i);
        if (scene == full && t % 64 == 32)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) (1 + t % 127)), i);
            midi.addEvent (juce::MidiMessage::noteOff (1, 72), std::min (i + 16, numSamples - 1));
        }
    }
}

void BM_Instrument (benchmark::State& state)
{
    const auto scene = (Scene) state.range (0);
    const auto blockSize = (int) state.range (1);

    auto instrument = std::make_unique<Instrument>();
    instrument->prepare ({ rate, blockSize });

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    int64_t clock = 0;

    const auto play = [&]
    {
        midi.clear();
        addSceneMidi (scene, midi, clock, blockSize);
        instrument->process (midi, { buffer.getWritePointer (0), buffer.getWritePointer (1) }, blockSize);
        clock += blockSize;
    };

    // Two seconds of warm-up: voices sounding, the room and the compressor in their steady state.
    while (clock < (int64_t) (2 * rate))
        play();

    std::vector<double> times;
    times.reserve (1 << 20);
    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        play();
        times.push_back (std::chrono::duration<double> (std::chrono::steady_clock::now() - begin).count());
    }

    const auto blockSeconds = blockSize / rate;
    std::sort (times.begin(), times.end());
    double sum = 0.0;
    for (auto t : times)
        sum += t;

    state.counters["mean_%"] = 100.0 * sum / (double) times.size() / blockSeconds;
    state.counters["p99_%"] = 100.0 * times[times.size() * 99 / 100] / blockSeconds;
    state.counters["x_realtime"] = blockSeconds * (double) times.size() / sum;
}

BENCHMARK (BM_Instrument)
    ->ArgNames ({ "scene", "block" })
    ->ArgsProduct ({ { idle, scrape, full, hits }, { 32, 64, 1024 } })
    ->MinTime (1.0)
    ->Unit (benchmark::kMicrosecond);
} // namespace
