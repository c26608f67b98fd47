#pragma once

#include <iosfwd>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "WindowScript.h"

// Plays a plug-in through its own window: opens the editor on the X display, plays the instance in
// real time on a thread of its own (RealtimeTake) and, meanwhile, makes the script's pointer and key
// events on the display (XInputInjection), as a user's mouse and keyboard would. Must run on the
// message thread; failures throw HostError.
namespace WindowPlay
{
// The take starts once the editor has drawn itself and holds the keyboard focus; it lasts until
// the script's end plus tailSeconds. Prints, to out, the window's size and then every event made,
// at its time on the take's clock (seconds from the take's first sample) and where the pointer
// was, in design coordinates.
juce::AudioBuffer<float> play (juce::AudioPluginInstance& instance, const WindowSettings& window,
                               const std::vector<WindowAction>& actions, double sampleRate, int blockSize,
                               std::ostream& out, std::ostream& err);

constexpr double tailSeconds = 1.0;
} // namespace WindowPlay
