#pragma once

#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

// A plug-in instance's saved state as the host keeps it, in memory and in files.
namespace PluginState
{
juce::MemoryBlock save (juce::AudioPluginInstance& instance);
void restore (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state);

// Failures throw HostError.
juce::MemoryBlock readFile (const juce::File& file);
void writeFile (const juce::MemoryBlock& state, const juce::File& file);

// Puts the window's zoom (1 is 100 %) into a Wexla instance's saved state, the rest of the state as it
// was, so that the editor opens at that size. Throws HostError when the instance's state is not
// one of Wexla's that keeps a zoom.
void setWindowZoom (juce::AudioPluginInstance& instance, float zoom);

// The state a VST3 plug-in itself wrote (its component state), taken out of the framework's host
// state; nothing for other formats.
std::optional<juce::MemoryBlock> vst3ComponentState (const juce::MemoryBlock& hostState);

// The bytes the plug-in itself wrote, taken out of the framework's host state of a format ("VST3" or
// "LV2"): for VST3 its component state, for LV2 the state string the framework's LV2 client
// stores, decoded; nothing when the host state holds none.
std::optional<juce::MemoryBlock> ownState (const juce::MemoryBlock& hostState, const juce::String& format);
} // namespace PluginState
