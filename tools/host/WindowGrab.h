#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The screen's pixels under a window, for the editor snapshot: X11 (XWindowGrab.cpp) or Win32
// (Win32WindowGrab.cpp), each kept apart from the framework's headers, whose names clash with theirs.
namespace WindowGrab
{
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb; // row by row, 0xAARRGGBB
};

// X11: without a window manager some of the plug-in's window requests fail (BadAtom, ...) and Xlib's
// default handler would end the process; a console host has none of the framework's handlers.
// Win32 has nothing to install.
void installQuietErrorHandler();

bool displayIsAvailable();

// The screen contents where the given top-level window lies, child windows of other clients
// (such as a hosted plug-in's editor) included. On failure returns false with a reason.
bool grab (std::uintptr_t window, Pixels& pixels, std::string& error);

// X11: the framework's LV2 hosting holds the plug-in's window in a window of its own, which it sizes
// when the plug-in's window reports a change of size. If the plug-in sized its window before the
// holder listened, the holder stays 1 x 1 and the editor never shows. For each window under the
// given one that reaches past its parent, this changes the size and back, so that the change is
// reported again. Returns how many it resized; Win32 has nothing to do.
int resizeClippedChildren (std::uintptr_t window);
} // namespace WindowGrab
