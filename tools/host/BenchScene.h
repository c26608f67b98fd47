#pragma once

#include <optional>

#include <juce_audio_basics/juce_audio_basics.h>

// What the bench plays into a plug-in, as an endless MIDI timeline that a run reads block by block.
//   idle:   no MIDI at all, default parameters;
//   scrape: a note held from the start and the wheel (CC 1) swinging between 1 and 127 every 2048
//           samples, so a stick sweeps all ridges back and forth;
//   full:   the scrape plus a short note every 64 samples, which keeps many voices busy;
//   hits:   a drum part any drum instrument plays: at 120 BPM every sixteenth strikes four notes of
//           General MIDI channel 10 at once (kick 36, snare 38, closed hi-hat 42, open hi-hat 46),
//           each a thirty-second long;
//   guiro:  a General MIDI guiro part on channel 10 at 120 BPM: the long guiro (74) on every beat,
//           the short one (73) on its "+" and "a", each a thirty-second long.
// The hits and the guiro part keep their tempo at any sample rate.
enum class BenchScene
{
    idle,
    scrape,
    full,
    hits,
    guiro
};

namespace BenchScenes
{
juce::String name (BenchScene scene);
std::optional<BenchScene> fromName (const juce::String& name);

// Every scene, in the order the bench runs them by default.
constexpr BenchScene allScenes[] { BenchScene::idle, BenchScene::scrape, BenchScene::full, BenchScene::hits, BenchScene::guiro };

// Adds the scene's events for samples [start, start + numSamples) of its timeline to midi, at
// positions counted from start.
void addEvents (BenchScene scene, juce::int64 start, int numSamples, juce::MidiBuffer& midi, double sampleRate = 48000.0);
} // namespace BenchScenes
