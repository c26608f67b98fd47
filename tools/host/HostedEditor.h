#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "WindowGrab.h"

// A plug-in's editor open in a bare top-level window of its own at the top left of the X display,
// as a host shows it. A hosted editor draws into an X window of its own, so what it shows is read
// from the screen. Lives on the message thread; failures throw HostError.
class HostedEditor
{
public:
    // Opens the editor that has drawn itself, or the last one tried (see waitUntilDrawn), trying
    // three times: an editor that cannot show gets a second chance in a new window. hostScale goes to the editor as the host's scale factor
    // (AudioProcessorEditor::setScaleFactor) before it shows; pixels receives the last picture.
    static std::unique_ptr<HostedEditor> openDrawn (juce::AudioPluginInstance& instance, double hostScale,
                                                    int settleMilliseconds, WindowGrab::Pixels& pixels, bool& drawn);

    HostedEditor (juce::AudioPluginInstance& instance, double hostScale);
    // Closes the editor and lets the plug-in finish closing its window.
    ~HostedEditor();

    // Lets the message loop run for settleMilliseconds, then takes the window's picture again, a
    // little later each time, until it shows more than a flat background or five more seconds have
    // passed. While it shows nothing, a plug-in window clipped by the framework's holder window is
    // made to report its size again (WindowGrab::resizeClippedChildren). False when it never did;
    // throws when no picture can be taken, or when the window does not fit on the screen.
    bool waitUntilDrawn (int settleMilliseconds, WindowGrab::Pixels& pixels);

    // The top-level X window; 0 while it is not open.
    std::uintptr_t nativeWindow() const;
    juce::Rectangle<int> getBounds() const;

    // Gives the window and the editor in it the keyboard focus, as a user's click on a host's
    // plug-in window does.
    void giveKeyboardFocus();

private:
    class Window;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<Window> window;
};
