/*
 * Makes pointer, button and key events on the X display through XTest, and reads window placement
 * and focus, all over one display connection opened at construction and closed at destruction.
 * Each faked event is followed by XSync, so the server has taken it before the call returns.
 */
#include "XInputInjection.h"

#include <stdexcept>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

struct XInputInjection::Connection
{
    Display* display = nullptr;
};

XInputInjection::XInputInjection() : connection (std::make_unique<Connection>())
{
    connection->display = XOpenDisplay (nullptr);
    if (connection->display == nullptr)
        throw std::runtime_error ("cannot open the X display");

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (connection->display, &eventBase, &errorBase, &major, &minor))
    {
        // A throwing constructor gets no destructor call, so the display is closed here first.
        XCloseDisplay (connection->display);
        throw std::runtime_error ("the X display has no XTest extension, which play-window needs to make pointer and key events");
    }
}

XInputInjection::~XInputInjection()
{
    XCloseDisplay (connection->display);
}

bool XInputInjection::windowOrigin (unsigned long window, int& x, int& y)
{
    auto* display = connection->display;
    XWindowAttributes attributes {};
    // Failing to read the attributes is taken to mean the window is gone.
    if (XGetWindowAttributes (display, (Window) window, &attributes) == 0)
        return false;

    Window child = 0;
    return XTranslateCoordinates (display, (Window) window, DefaultRootWindow (display), 0, 0, &x, &y, &child) != 0;
}

void XInputInjection::movePointer (int x, int y)
{
    XTestFakeMotionEvent (connection->display, DefaultScreen (connection->display), x, y, CurrentTime);
    XSync (connection->display, False);
}

void XInputInjection::pressButton()
{
    XTestFakeButtonEvent (connection->display, Button1, True, CurrentTime);
    XSync (connection->display, False);
}

void XInputInjection::releaseButton()
{
    XTestFakeButtonEvent (connection->display, Button1, False, CurrentTime);
    XSync (connection->display, False);
}

bool XInputInjection::tapKey (const std::string& keysym)
{
    auto* display = connection->display;
    const auto symbol = XStringToKeysym (keysym.c_str());
    // Keycode 0 means the display's keyboard map has no key for the symbol; an unknown name ends
    // the same way.
    const auto code = symbol != NoSymbol ? XKeysymToKeycode (display, symbol) : 0;
    if (code == 0)
        return false;

    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    XSync (display, False);
    return true;
}

bool XInputInjection::focusIsWithin (unsigned long window)
{
    auto* display = connection->display;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus (display, &focus, &revert);

    // Up from the focused window to the root.
    while (focus != 0 && focus != PointerRoot)
    {
        // Walks from the focused window up through its parents. A focus of 0 or PointerRoot skips
        // the walk, and reaching the root without meeting window gives false.
        if (focus == (Window) window)
            return true;

        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, focus, &root, &parent, &children, &count) == 0)
            return false;
        // XQueryTree also returns a child list, which is not needed here, so it is freed on each
        // step.
        if (children != nullptr)
            XFree (children);
        if (focus == root)
            return false;
        focus = parent;
    }

    return false;
}

void XInputInjection::focusInnermostWindowAt (unsigned long window)
{
    auto* display = connection->display;
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, (Window) window, &attributes) == 0)
        return;

    // Down through the children under the middle of the window.
    auto target = (Window) window;
    // Starts at the window's middle; for example, (319, 168) for a 638 × 336 window.
    int x = attributes.width / 2, y = attributes.height / 2;
    for (;;)
    {
        Window child = 0;
        int unusedX = 0, unusedY = 0;
        // Translating from target to itself yields the child under the point, and 0 means target
        // is the innermost window. The point is then re-expressed in the child's frame.
        if (XTranslateCoordinates (display, target, target, x, y, &unusedX, &unusedY, &child) == 0 || child == 0)
            break;

        Window unused = 0;
        XTranslateCoordinates (display, target, child, x, y, &x, &y, &unused);
        target = child;
    }

    // With RevertToParent, the focus goes to the target's parent if the target later disappears.
    XSetInputFocus (display, target, RevertToParent, CurrentTime);
    XSync (display, False);
}
