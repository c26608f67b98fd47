#pragma once

#include <set>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ResourceLookup.h"

// Helpers for the editor tests: the message manager for the whole test program, pictures with
// known colours, mouse events and pixel reads.
namespace EditorTestSupport
{
// Every picture the window asks for, as a small PNG of one colour that names it: the frames of
// the scraper view carry their number in red and their set in green and blue, so a rendered
// pixel tells which frame was drawn; a double-resolution twin differs from its picture by one in a
// channel. Names in `missing` are not found.
wexla::ResourceLookup fakeResources (std::set<std::string> missing = {});

juce::Colour colourOfPicture (const std::string& name);
// A frame's colour; its double-resolution twin differs by one step of green or blue.
juce::Colour colourOfFrame (bool playingSet, int frameNumber, bool doubled = false);

// Which frame a pixel of the scraper view shows: 0 when it shows none, else 1 to 34; playingSet
// tells the set.
int frameNumberAt (juce::Colour pixel, bool& playingSet);

// The component rendered into an image, children included, at scale pixels per window pixel.
juce::Image render (juce::Component& component, float scale = 1.0f);

// Colour channels within a rounding tolerance.
bool nearlyEqual (juce::Colour a, juce::Colour b, int tolerance = 2);

juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<int> position);

// Lets pending messages (change messages, timers) run for a while.
void runMessageLoop (int milliseconds);

// Whether there is a display to open windows on (tests run under xvfb-run).
bool hasDisplay();

// Puts the component on the display as a window of its own. Without a window manager (xvfb) the
// framework refers to atoms the server does not have; the errors this causes are ignored here
// rather than ending the program, as Xlib would by default.
void showOnScreen (juce::Component& component);
} // namespace EditorTestSupport
