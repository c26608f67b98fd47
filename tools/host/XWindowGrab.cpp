/*
 * Reads a window's on-screen pixels as ARGB and nudges child windows that stick out of their
 * parents, each call on a short-lived display connection of its own. Both calls first replace
 * Xlib's process-wide error handler with one that ignores errors, so a request on a vanished
 * window fails through its return value instead of ending the program.
 */
#include "WindowGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace WindowGrab
{
namespace
{
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}

// Gives the shift of the mask's lowest set bit, and 0 for an empty mask; for 0x00ff0000 it is 16.
int lowestSetBit (unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1ul) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales a masked channel value to 0..255 whatever the visual's channel width.
std::uint32_t channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;

    const auto shift = lowestSetBit (mask);
    const auto maximum = mask >> shift;
    // With the 5-bit red mask 0xf800, the shift is 11 and the maximum 31, so a raw value of 31
    // gives 255 and a raw 16 gives 131.
    return (std::uint32_t) (((pixel & mask) >> shift) * 255ul / maximum);
}

// Closes the connection when it goes out of scope, on every return path.
struct DisplayConnection
{
    DisplayConnection() : display (XOpenDisplay (nullptr)) {}
    ~DisplayConnection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* display;
};
} // namespace

void installQuietErrorHandler()
{
    XSetErrorHandler (ignoreError);
}

bool displayIsAvailable()
{
    // Opens a connection and closes it at once, only to see whether one can be made.
    return DisplayConnection().display != nullptr;
}

bool grab (std::uintptr_t window, Pixels& pixels, std::string& error)
{
    installQuietErrorHandler();

    DisplayConnection connection;
    auto* display = connection.display;
    if (display == nullptr)
    {
        error = "cannot open the X display";
        return false;
    }

    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, (Window) window, &attributes) == 0)
    {
        error = "the editor window is gone";
        return false;
    }

    const auto root = DefaultRootWindow (display);
    int x = 0, y = 0;
    Window child = 0;
    // Gives the window's origin in root coordinates, which may be negative or past the screen's
    // edge.
    XTranslateCoordinates (display, (Window) window, root, 0, 0, &x, &y, &child);

    // Only the part on screen can be read from the root window.
    const auto screenWidth = DisplayWidth (display, DefaultScreen (display));
    const auto screenHeight = DisplayHeight (display, DefaultScreen (display));
    const auto left = x < 0 ? 0 : x;
    const auto top = y < 0 ? 0 : y;
    // Clamps the window's rectangle to the screen: a 638-wide window at x = -10 on a 1280-wide
    // screen gives columns 0 to 628.
    const auto right = x + attributes.width > screenWidth ? screenWidth : x + attributes.width;
    const auto bottom = y + attributes.height > screenHeight ? screenHeight : y + attributes.height;

    if (right <= left || bottom <= top)
    {
        error = "the editor window is off screen";
        return false;
    }

    // Waits for the server to handle every request sent on this connection before the read.
    XSync (display, False);
    auto* image = XGetImage (display, root, left, top, (unsigned) (right - left), (unsigned) (bottom - top), AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        error = "cannot read the screen";
        return false;
    }

    pixels.width = right - left;
    pixels.height = bottom - top;
    pixels.argb.resize ((size_t) pixels.width * (size_t) pixels.height);

    for (int row = 0; row < pixels.height; ++row)
    {
        for (int column = 0; column < pixels.width; ++column)
        {
            // Stores pixels row by row, one fully opaque ARGB word each, with channels scaled to 8
            // bits whatever the visual's depth.
            const auto pixel = XGetPixel (image, column, row);
            pixels.argb[(size_t) row * (size_t) pixels.width + (size_t) column] =
                0xff000000u | (channel (pixel, image->red_mask) << 16) | (channel (pixel, image->green_mask) << 8)
                | channel (pixel, image->blue_mask);
        }
    }

    XDestroyImage (image);
    return true;
}

int resizeClippedChildren (std::uintptr_t window)
{
    installQuietErrorHandler();

    DisplayConnection connection;
    auto* display = connection.display;
    if (display == nullptr)
        return 0;

    int resized = 0;
    // Goes depth first over every descendant with an explicit stack. A child is queued before its
    // own attributes are read here, so its subtree is still tried when that read fails.
    std::vector<Window> parents { (Window) window };
    while (! parents.empty())
    {
        const auto parent = parents.back();
        parents.pop_back();

        XWindowAttributes parentAttributes {};
        Window root = 0, grandparent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XGetWindowAttributes (display, parent, &parentAttributes) == 0
            || XQueryTree (display, parent, &root, &grandparent, &children, &count) == 0)
            continue;

        for (unsigned int i = 0; i < count; ++i)
        {
            parents.push_back (children[i]);

            XWindowAttributes child {};
            if (XGetWindowAttributes (display, children[i], &child) == 0)
                continue;

            // Matches a child that reaches past its parent's right or bottom edge, for example one
            // 957 wide at x = 0 in a 638-wide parent.
            if (child.x + child.width > parentAttributes.width || child.y + child.height > parentAttributes.height)
            {
                // Two real changes of size, ending where it was: each reaches whoever listens.
                XResizeWindow (display, children[i], (unsigned) child.width + 1, (unsigned) child.height);
                XResizeWindow (display, children[i], (unsigned) child.width, (unsigned) child.height);
                ++resized;
            }
        }

        if (children != nullptr)
            XFree (children);
    }

    // Makes sure the resizes have reached the server before the connection closes.
    XSync (display, False);
    return resized;
}
} // namespace WindowGrab
