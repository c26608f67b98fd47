#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

// How the host shows a plug-in's editor: the zoom it asks for in the plug-in's saved state and the
// scale factor it gives the editor, as a host does for a screen's pixel density.
struct WindowSettings
{
    int zoomPercent = 100;  // one of the window's zooms: 100, 125, 150, 175 or 200
    double hostScale = 1.0; // AudioProcessorEditor::setScaleFactor; 1 leaves it alone

    double zoom() const { return zoomPercent / 100.0; }

    // Window pixels per design pixel (638 × 336 at 100 % and a host scale of 1).
    double pixelsPerDesignPixel() const { return zoom() * hostScale; }
};

// One step of what play-window does to the window, in design coordinates of the 638 × 336 window.
struct WindowAction
{
    enum class Kind
    {
        press,   // the pointer jumps to point and the left button goes down
        move,    // the pointer moves to point over milliseconds (at once for 0)
        release, // the left button goes up where the pointer is
        key,     // a key goes down and up: "left", "right" or "space"
        wait     // nothing happens for milliseconds
    };

    Kind kind = Kind::wait;
    juce::Point<float> point;
    int milliseconds = 0;
    juce::String key;
};

// A single pointer or key event of a script, at its time from the script's start.
struct WindowEvent
{
    double seconds = 0.0;
    WindowAction::Kind kind = WindowAction::Kind::move; // press, move, release or key
    juce::Point<float> point;                           // where the pointer is (design coordinates)
    juce::String key;
};

namespace WindowScript
{
constexpr int designWidth = 638;
constexpr int designHeight = 336;

// A move that takes time is played as one pointer motion every this many milliseconds, the last
// landing on its point.
constexpr int motionStepMilliseconds = 10;

// The keys a script can press.
juce::StringArray keyNames();

// The script's events, timed: waits and moves take their time, the rest none. A move's steps lie
// evenly along the straight line from where the pointer was; the script's first move goes
// straight to its point.
std::vector<WindowEvent> schedule (const std::vector<WindowAction>& actions);

// The time the script takes.
double lengthInSeconds (const std::vector<WindowAction>& actions);
} // namespace WindowScript
