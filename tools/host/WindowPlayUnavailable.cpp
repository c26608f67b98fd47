#include "WindowPlay.h"

#include "HostError.h"

// play-window makes its pointer and key events with X11's XTest; the Windows build has no such
// events to make, and says so instead of playing nothing.
namespace WindowPlay
{
juce::AudioBuffer<float> play (juce::AudioPluginInstance&, const WindowSettings&, const std::vector<WindowAction>&, double, int,
                               std::ostream&, std::ostream&)
{
    throw HostError ("play-window is built for Linux only (it drives the window through X11)");
}
} // namespace WindowPlay
