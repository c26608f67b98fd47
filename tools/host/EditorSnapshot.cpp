#include "EditorSnapshot.h"

#include "HostError.h"
#include "XWindowGrab.h"

#include <cstdio>
#include <set>

namespace EditorSnapshot
{
namespace
{
// A bare top-level window that keeps the size of the editor inside it.
class EditorWindow : public juce::Component
{
public:
    explicit EditorWindow (juce::AudioProcessorEditor& editorToShow) : editor (editorToShow)
    {
        setOpaque (true);
        addAndMakeVisible (editor);
        setBounds (0, 0, juce::jmax (1, editor.getWidth()), juce::jmax (1, editor.getHeight()));
    }

    ~EditorWindow() override
    {
        removeChildComponent (&editor);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == &editor)
            setSize (juce::jmax (1, editor.getWidth()), juce::jmax (1, editor.getHeight()));
    }

private:
    juce::AudioProcessorEditor& editor;
};

// An editor that has drawn shows more than a handful of colours; a window it has not drawn into yet
// is one flat colour, or two while a frame is half done.
bool looksDrawn (const XWindowGrab::Pixels& pixels)
{
    constexpr size_t fewestColours = 8;
    std::set<std::uint32_t> colours;
    for (size_t i = 0; i < pixels.argb.size() && colours.size() < fewestColours; i += 7)
        colours.insert (pixels.argb[i]);
    return colours.size() >= fewestColours;
}

// One try: opens the editor in a window of its own, waits for it to draw and takes its picture.
// False when the picture never showed more than the window's background; an error throws.
bool tryCapture (juce::AudioPluginInstance& instance, int settleMilliseconds, XWindowGrab::Pixels& pixels)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor == nullptr)
        throw HostError (instance.getName() + " did not open its editor");

    std::string error;
    bool grabbed = false, drawn = false;
    {
        EditorWindow window (*editor);
        window.addToDesktop (0);
        window.setVisible (true);

        // The plug-in's own windowing code may have put Xlib's fatal handler back.
        XWindowGrab::installQuietErrorHandler();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMilliseconds);

        // A slow machine (or a sanitizer build) may not have drawn the editor by then: the picture
        // is taken again, a little later each time, until it shows the editor or time runs out.
        constexpr int longestExtraWait = 5000, step = 100;
        for (int waited = 0;; waited += step)
        {
            if (auto* peer = window.getPeer())
                grabbed = XWindowGrab::grab ((unsigned long) (juce::pointer_sized_int) peer->getNativeHandle(), pixels, error);
            else
                error = "the window did not open";

            drawn = grabbed && looksDrawn (pixels);
            if (! grabbed || drawn || waited >= longestExtraWait)
                break;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (step);
        }
    }

    editor.reset();
    // Lets the plug-in finish closing its window before the instance goes.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    if (! grabbed)
        throw HostError ("cannot take a picture of the editor: " + juce::String (error));

    return drawn;
}
} // namespace

juce::Image capture (juce::AudioPluginInstance& instance, int settleMilliseconds)
{
    XWindowGrab::installQuietErrorHandler();

    if (! XWindowGrab::displayIsAvailable())
        throw HostError ("no X display to open the editor on (run under xvfb-run -a -s \"-screen 0 1024x768x24\")");

    if (! instance.hasEditor())
        throw HostError (instance.getName() + " has no editor");

    // The framework's LV2 hosting embeds the plug-in's window in ours through a window of its own;
    // now and then (on a loaded machine, or under a sanitizer) that embedding never shows, and the
    // window keeps its background for good. A new editor then embeds normally: a few are tried
    // before the last picture is given as it is.
    XWindowGrab::Pixels pixels;
    constexpr int attempts = 3;
    for (int attempt = 1; attempt <= attempts && ! tryCapture (instance, settleMilliseconds, pixels); ++attempt)
        std::fprintf (stderr, "the editor did not show (try %d of %d)\n", attempt, attempts);

    juce::Image image (juce::Image::ARGB, pixels.width, pixels.height, false);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            bitmap.setPixelColour (x, y, juce::Colour (pixels.argb[(size_t) y * (size_t) pixels.width + (size_t) x]));

    return image;
}

void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        throw HostError ("cannot write PNG file: " + file.getFullPathName());
}
} // namespace EditorSnapshot
