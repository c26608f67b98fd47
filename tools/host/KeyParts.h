#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Demo parts for Keys on Scrape, at 120 BPM in 4/4, with time stamps in seconds: a General MIDI drum
// part of short and long guiro notes, and each rhythm's key held for four bars.
namespace KeyParts
{
constexpr double bpm = 120.0;

// "guiro-part", then "rhythm-" and each rhythm's name in lower case with dashes ("rhythm-cumbia").
juce::StringArray names();

// The named part; an empty sequence for a name that is not one.
juce::MidiMessageSequence create (const juce::String& name);
} // namespace KeyParts
