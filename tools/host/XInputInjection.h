#pragma once

#include <memory>
#include <string>

// Real pointer and key events on the X display, made with the XTest extension: the X server
// delivers them as it would a mouse's and a keyboard's, to whatever window is under the pointer or
// holds the focus. Kept apart from the framework's headers because Xlib's names clash with them.
class XInputInjection
{
public:
    // Opens a connection of its own to the display; throws std::runtime_error when there is no
    // display or it lacks the XTest extension.
    XInputInjection();
    ~XInputInjection();

    // Where the window's top left lies on the screen; false when the window is gone.
    bool windowOrigin (unsigned long window, int& x, int& y);

    // The pointer moves to a point of the screen, as a mouse would take it there.
    void movePointer (int x, int y);
    void pressButton();
    void releaseButton();

    // A key goes down and up. keysym: an X key name such as "Left", "Right" or "space"; false when
    // the display has no key for it.
    bool tapKey (const std::string& keysym);

    // The window that holds the keyboard focus is window or one inside it.
    bool focusIsWithin (unsigned long window);

    // Gives the keyboard focus to the innermost window under the middle of window, as a window
    // manager does for the window a user activates (the plug-in's own window, when a plug-in's editor
    // is embedded there).
    void focusInnermostWindowAt (unsigned long window);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
