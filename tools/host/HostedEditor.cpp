/*
 * Opens a plug-in's editor in a bare top-level desktop window and waits until the X window shows a
 * drawn picture; it also gives out the window's native handle, its bounds and keyboard focus.
 * openDrawn builds a fresh HostedEditor for each of up to three tries and keeps the last one. Each
 * HostedEditor owns the editor and a Window that holds only a reference to it. The destructor
 * therefore drops the window before the editor, then runs the message loop so the plug-in can
 * close before the instance goes.
 */
#include "HostedEditor.h"

#include <cstdio>
#include <set>

#include "HostError.h"

// A bare top-level window that keeps the size of the editor inside it.
class HostedEditor::Window : public juce::Component
{
public:
    // The window starts at the editor's size, but never smaller than 1 x 1.
    explicit Window (juce::AudioProcessorEditor& editorToShow) : editor (editorToShow)
    {
        setOpaque (true);
        addAndMakeVisible (editor);
        setBounds (0, 0, juce::jmax (1, editor.getWidth()), juce::jmax (1, editor.getHeight()));
    }

    ~Window() override
    {
        // The editor is only detached here; HostedEditor owns it and deletes it afterwards.
        removeChildComponent (&editor);
    }

    void paint (juce::Graphics& g) override
    {
        // The window is opaque, so any area the editor leaves uncovered is filled black.
        g.fillAll (juce::Colours::black);
    }

    void childBoundsChanged (juce::Component* child) override
    {
        // Follows the editor's own resizes so the window always matches it.
        if (child == &editor)
            setSize (juce::jmax (1, editor.getWidth()), juce::jmax (1, editor.getHeight()));
    }

private:
    juce::AudioProcessorEditor& editor;
};

namespace
{
// An editor that has drawn shows more than a handful of colours; a window it has not drawn into yet
// is one flat colour, or two while a frame is half done.
bool looksDrawn (const WindowGrab::Pixels& pixels)
{
    // Samples every seventh pixel and stops at eight distinct colours; a 100 x 100 window gives at
    // most 1429 samples.
    constexpr size_t fewestColours = 8;
    std::set<std::uint32_t> colours;
    for (size_t i = 0; i < pixels.argb.size() && colours.size() < fewestColours; i += 7)
        colours.insert (pixels.argb[i]);
    return colours.size() >= fewestColours;
}
} // namespace

std::unique_ptr<HostedEditor> HostedEditor::openDrawn (juce::AudioPluginInstance& instance, double hostScale,
                                                       int settleMilliseconds, WindowGrab::Pixels& pixels, bool& drawn)
{
    constexpr int attempts = 3;
    // A failed try lets its HostedEditor go at the end of the pass, closing that editor before a
    // new one opens; the third try is returned even when drawn is false.
    for (int attempt = 1;; ++attempt)
    {
        auto hosted = std::make_unique<HostedEditor> (instance, hostScale);
        drawn = hosted->waitUntilDrawn (settleMilliseconds, pixels);
        if (drawn || attempt == attempts)
            return hosted;

        std::fprintf (stderr, "the editor did not show (try %d of %d)\n", attempt, attempts);
    }
}

HostedEditor::HostedEditor (juce::AudioPluginInstance& instance, double hostScale)
{
    // Installed before the display is first touched, so X errors while opening are reported
    // quietly.
    WindowGrab::installQuietErrorHandler();

    if (! WindowGrab::displayIsAvailable())
        throw HostError ("no X display to open the editor on (run under xvfb-run -a -s \"-screen 0 1280x800x24\")");

    if (! instance.hasEditor())
        throw HostError (instance.getName() + " has no editor");

    editor.reset (instance.createEditorIfNeeded());
    if (editor == nullptr)
        throw HostError (instance.getName() + " did not open its editor");

    // The scale is set only when it differs from 1.0.
    if (hostScale != 1.0)
        editor->setScaleFactor ((float) hostScale);

    window = std::make_unique<Window> (*editor);
    // Added to the desktop with no style flags.
    window->addToDesktop (0);
    window->setVisible (true);

    // The plug-in's own windowing code may have put Xlib's fatal handler back.
    WindowGrab::installQuietErrorHandler();
}

HostedEditor::~HostedEditor()
{
    // The window goes first because it refers to the editor.
    window.reset();
    editor.reset();
    // Lets the plug-in finish closing its window before the instance goes.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

bool HostedEditor::waitUntilDrawn (int settleMilliseconds, WindowGrab::Pixels& pixels)
{
    // After the settle time the window is grabbed, then grabbed again every 100 ms for up to 5000
    // ms more until it looks drawn; the message loop may have changed the X error handler, so it
    // is set again.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMilliseconds);
    WindowGrab::installQuietErrorHandler();

    // A slow machine (or a sanitizer build) may not have drawn the editor by then.
    constexpr int longestExtraWait = 5000, step = 100;
    for (int waited = 0;; waited += step)
    {
        std::string error;
        const auto handle = nativeWindow();
        if (handle == 0)
            throw HostError ("cannot take a picture of the editor: the window did not open");
        if (! WindowGrab::grab (handle, pixels, error))
            throw HostError ("cannot take a picture of the editor: " + juce::String (error));

        // A grab that differs in size from the window is taken to mean the window runs past the
        // screen's edge.
        if (pixels.width != window->getWidth() || pixels.height != window->getHeight())
            throw HostError ("the editor's window (" + juce::String (window->getWidth()) + " x " + juce::String (window->getHeight())
                             + ") does not fit on the screen");

        if (looksDrawn (pixels))
            return true;
        // Past the extra 5000 ms the last grab stays in pixels and false is returned instead of
        // throwing.
        if (waited >= longestExtraWait)
            return false;

        // Between grabs, child windows clipped by their holder are resized so the next grab can
        // show them.
        if (const auto resized = WindowGrab::resizeClippedChildren (handle); resized > 0)
            std::fprintf (stderr, "the editor's window was clipped by its holder; resized %d window(s)\n", resized);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (step);
    }
}

std::uintptr_t HostedEditor::nativeWindow() const
{
    // Without a peer the window is not on the desktop, and 0 is returned.
    if (auto* peer = window->getPeer())
        return (std::uintptr_t) peer->getNativeHandle();
    return 0;
}

juce::Rectangle<int> HostedEditor::getBounds() const
{
    return window->getBounds();
}

// The window is brought to the front and asked for focus first, then the editor takes the keyboard
// focus inside it.
void HostedEditor::giveKeyboardFocus()
{
    window->toFront (true);
    editor->grabKeyboardFocus();
}
