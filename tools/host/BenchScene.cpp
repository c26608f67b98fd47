#include "BenchScene.h"

namespace BenchScenes
{
namespace
{
constexpr int channel = 1;
constexpr int heldNote = 60;
constexpr int shortNote = 64;
constexpr juce::uint8 velocity = 100;
constexpr juce::int64 wheelPeriod = 2048;
constexpr juce::int64 shortNotePeriod = 64;
constexpr juce::int64 shortNoteLength = 16;

// The first multiple of period, plus offset, at or after start.
juce::int64 firstAtOrAfter (juce::int64 start, juce::int64 period, juce::int64 offset)
{
    const auto steps = (start - offset + period - 1) / period;
    return std::max<juce::int64> (0, steps) * period + offset;
}
} // namespace

juce::String name (BenchScene scene)
{
    switch (scene)
    {
        case BenchScene::idle: return "idle";
        case BenchScene::scrape: return "scrape";
        case BenchScene::full: return "full";
    }

    return {};
}

std::optional<BenchScene> fromName (const juce::String& text)
{
    for (const auto scene : { BenchScene::idle, BenchScene::scrape, BenchScene::full })
        if (name (scene) == text)
            return scene;

    return std::nullopt;
}

void addEvents (BenchScene scene, juce::int64 start, int numSamples, juce::MidiBuffer& midi)
{
    if (scene == BenchScene::idle)
        return;

    const auto end = start + numSamples;
    const auto at = [start] (juce::int64 sample) { return (int) (sample - start); };

    // The first wheel value places the stick; the next ones swing it from end to end.
    for (auto sample = firstAtOrAfter (start, wheelPeriod, 0); sample < end; sample += wheelPeriod)
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 1, (sample / wheelPeriod) % 2 == 0 ? 1 : 127), at (sample));

    if (start == 0)
        midi.addEvent (juce::MidiMessage::noteOn (channel, heldNote, velocity), 0);

    if (scene != BenchScene::full)
        return;

    for (auto sample = firstAtOrAfter (start, shortNotePeriod, 0); sample < end; sample += shortNotePeriod)
        midi.addEvent (juce::MidiMessage::noteOn (channel, shortNote, velocity), at (sample));

    for (auto sample = firstAtOrAfter (start, shortNotePeriod, shortNoteLength); sample < end; sample += shortNotePeriod)
        midi.addEvent (juce::MidiMessage::noteOff (channel, shortNote), at (sample));
}
} // namespace BenchScenes
