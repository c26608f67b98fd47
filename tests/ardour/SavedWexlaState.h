#pragma once

#include <array>
#include <optional>

#include <juce_core/juce_core.h>

// Wexla's own saved state (the 52-byte blob that starts "WEXLA") as Ardour keeps it in a session
// snapshot: inside the VST3 processor's chunk in the snapshot, or in the LV2 state folder that the
// snapshot names. Gives the four parameter values the blob holds, in the plug-in's order.
namespace SavedWexlaState
{
using Values = std::array<float, 4>;

std::optional<Values> read (const juce::File& snapshot, juce::String& whyNot);

// The blob inside any bytes: what follows the header, when all of it is there.
std::optional<Values> findInBytes (const juce::MemoryBlock& bytes);
} // namespace SavedWexlaState
