#pragma once

#include <optional>

#include <juce_audio_basics/juce_audio_basics.h>

// What the bench plays into a plug-in, as an endless MIDI timeline that a run reads block by block.
//   idle:   no MIDI at all, default parameters;
//   scrape: a note held from the start and the wheel (CC 1) swinging between 1 and 127 every 2048
//           samples, so a stick sweeps all ridges back and forth;
//   full:   the scrape plus a short note every 64 samples, which keeps many voices busy.
enum class BenchScene
{
    idle,
    scrape,
    full
};

namespace BenchScenes
{
juce::String name (BenchScene scene);
std::optional<BenchScene> fromName (const juce::String& name);

// Adds the scene's events for samples [start, start + numSamples) of its timeline to midi, at
// positions counted from start.
void addEvents (BenchScene scene, juce::int64 start, int numSamples, juce::MidiBuffer& midi);
} // namespace BenchScenes
