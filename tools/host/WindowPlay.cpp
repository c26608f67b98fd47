/*
 * Plays a plug-in by hand through its editor window: it connects to the X display for fake input,
 * prepares the instance, opens the editor, waits until it has drawn, and makes sure the keyboard
 * focus is inside the editor's native window. The script's actions become timed events and a
 * real-time take starts. The message loop then runs until the take's clock reaches each event's
 * time, when the event is made at the window's screen position and logged. The take ends a tail
 * after the script, and its audio is returned.
 */
#include "WindowPlay.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <stdexcept>

#include "HostError.h"
#include "HostedEditor.h"
#include "OfflineRenderer.h"
#include "RealtimeTake.h"
#include "XInputInjection.h"

namespace WindowPlay
{
namespace
{
// Room beyond the script's own length, for events the message thread makes late.
constexpr double spareSeconds = 30.0;
constexpr int settleMilliseconds = 300;

juce::String describe (const WindowEvent& event)
{
    const auto point = juce::String (event.point.x) + "," + juce::String (event.point.y);
    switch (event.kind)
    {
        case WindowAction::Kind::press: return "press " + point;
        case WindowAction::Kind::move: return "move " + point;
        case WindowAction::Kind::release: return "release " + point;
        case WindowAction::Kind::key: return "key " + event.key;
        case WindowAction::Kind::wait: break;
    }
    return {};
}

// Turns script key names into X keysym names: the arrows need capitals, while "space" is already
// the X name and passes through unchanged.
std::string keysymFor (const juce::String& key)
{
    if (key == "left")
        return "Left";
    if (key == "right")
        return "Right";
    return key.toStdString();
}

// Lets the message loop run (the editor and the plug-in's window live on it) until the take's clock
// reaches a time.
void dispatchUntil (const RealtimeTake& take, double seconds)
{
    // Runs the loop in slices of at most 5 ms and re-reads the take's clock after each, so an
    // event is made at most about 5 ms after its time. When the clock is already past, nothing
    // runs.
    for (auto left = seconds - take.now(); left > 0.0; left = seconds - take.now())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::jlimit (0, 5, (int) (left * 1000.0)));
}

// Lets the display's button up again whatever ends the script, so that the tool never leaves it held.
struct ButtonGuard
{
    explicit ButtonGuard (XInputInjection& injectionToUse) : injection (injectionToUse) {}
    ~ButtonGuard()
    {
        if (down)
            injection.releaseButton();
    }

    XInputInjection& injection;
    bool down = false;
};
} // namespace

juce::AudioBuffer<float> play (juce::AudioPluginInstance& instance, const WindowSettings& window,
                               const std::vector<WindowAction>& actions, double sampleRate, int blockSize,
                               std::ostream& out, std::ostream& err)
{
    // Made first, so a missing display or a missing XTest fails before anything is prepared or
    // opened. Its runtime_error becomes a HostError with a hint for running under a virtual
    // display.
    std::unique_ptr<XInputInjection> injection;
    try
    {
        injection = std::make_unique<XInputInjection>();
    }
    catch (const std::runtime_error& error)
    {
        throw HostError (juce::String ("cannot make pointer and key events: ") + error.what()
                         + " (run under xvfb-run -a -s \"-screen 0 1280x800x24\")");
    }

    OfflineRenderer::prepare (instance, sampleRate, blockSize, false);

    WindowGrab::Pixels pixels;
    bool drawn = false;
    const auto editor = HostedEditor::openDrawn (instance, window.hostScale, settleMilliseconds, pixels, drawn);
    if (! drawn)
        throw HostError ("the editor never showed, so there is no window to play");

    // The framework's VST3 hosting hands the focus on to the plug-in's own window; another embedding
    // may not, and the window a user would have clicked gets it directly.
    editor->giveKeyboardFocus();
    // Lets the focus change be handled before it is checked. If the focus landed outside the
    // editor's window, the innermost window under its middle gets it, so that key events reach the
    // plug-in.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    if (! injection->focusIsWithin (editor->nativeWindow()))
        injection->focusInnermostWindowAt (editor->nativeWindow());

    int left = 0, top = 0;
    if (! injection->windowOrigin (editor->nativeWindow(), left, top))
        throw HostError ("the editor's window is gone");

    const auto scale = window.pixelsPerDesignPixel();
    const auto onScreen = [&] (juce::Point<float> point)
    {
        // Scales a design point, then offsets it by the window's origin and rounds. At 150 % zoom
        // and host scale 1, with the origin at (40, 60), the point (100, 20) lands at (190, 90).
        return juce::Point<int> (left + (int) std::lround (point.x * scale), top + (int) std::lround (point.y * scale));
    };

    out << "window " << editor->getBounds().getWidth() << " x " << editor->getBounds().getHeight() << " pixels at zoom "
        << window.zoomPercent << " %, host scale " << window.hostScale << "; take at " << sampleRate << " Hz in blocks of "
        << blockSize << std::endl;

    const auto events = WindowScript::schedule (actions);
    const auto scriptSeconds = WindowScript::lengthInSeconds (actions);

    RealtimeTake take (instance, sampleRate, blockSize, scriptSeconds + tailSeconds + spareSeconds);
    // Constructed after injection, so it is destroyed first and its reference is still valid when
    // it lets the button up.
    ButtonGuard button (*injection);
    take.start();

    for (const auto& event : events)
    {
        dispatchUntil (take, event.seconds);

        const auto at = onScreen (event.point);
        switch (event.kind)
        {
            case WindowAction::Kind::press:
                injection->movePointer (at.x, at.y);
                injection->pressButton();
                button.down = true;
                break;
            case WindowAction::Kind::move:
                injection->movePointer (at.x, at.y);
                break;
            case WindowAction::Kind::release:
                injection->releaseButton();
                button.down = false;
                break;
            case WindowAction::Kind::key:
                if (! injection->tapKey (keysymFor (event.key)))
                    throw HostError ("the display has no key for \"" + event.key + "\"");
                break;
            case WindowAction::Kind::wait:
                break;
        }

        char time[32];
        // Logs the time at which the event was actually made, read after making it, rather than
        // its scheduled time.
        std::snprintf (time, sizeof (time), "%.4f", take.now());
        out << time << " " << describe (event) << std::endl;
    }

    // If events ran past the script's length, the tail counts from now: a 4 s script whose last
    // event came at 4.2 s ends at 5.2 s.
    take.endAt (juce::jmax (scriptSeconds, take.now()) + tailSeconds);
    while (! take.hasFinished())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    auto audio = take.takeAudio();
    if (take.ranOutOfRoom())
        throw HostError ("the events came so late that the take ran out of room");

    // The block count is the returned samples divided by blockSize; for example, 96000 samples in
    // blocks of 512 gives 187.
    if (const auto late = take.lateBlocks(); late > 0)
        err << late << " of " << audio.getNumSamples() / blockSize << " blocks were played late (the machine did not keep up)" << std::endl;

    instance.releaseResources();
    return audio;
}
} // namespace WindowPlay
