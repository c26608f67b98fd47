/*
 * Supports the editor tests in two ways. A global gtest environment keeps the framework's GUI
 * singletons alive for the whole program. fakeResources replaces the embedded pictures with tiny
 * PNGs made on demand, each one flat colour chosen from its name by colourOfPicture. Cane frames
 * encode their set and number in the colour channels, so frameNumberAt can turn a rendered pixel
 * back into the frame drawn. The remaining helpers render components off screen, build left-button
 * mouse events, run the message loop and put components on a display.
 */
#include "EditorTestSupport.h"

#include <map>
#include <mutex>

#include <gtest/gtest.h>

// Last: its macros (None, Status, ...) would break the framework's headers.
#include <X11/Xlib.h>

using namespace wexla;

namespace EditorTestSupport
{
namespace
{
// The message manager, desktop and image cache live for the whole test program.
class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

// Registering at static initialisation makes gtest run SetUp before the first test and TearDown
// after the last; gtest owns the environment from here.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new GuiEnvironment);

// The image cache keys decoded pictures by the address of their bytes, so every encoded picture
// stays alive, at its address, until the program ends.
const juce::MemoryBlock& encodedPicture (const std::string& name)
{
    static std::map<std::string, juce::MemoryBlock> store;
    static std::mutex lock;
    // Serialises lookups so concurrent callers do not race on the map.
    const std::lock_guard<std::mutex> guard (lock);

    auto found = store.find (name);
    if (found != store.end())
        return found->second;

    // An 8 × 8 picture filled with the name's colour is enough; the view scales it to any size.
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    image.clear (image.getBounds(), colourOfPicture (name));

    juce::MemoryBlock block;
    {
        // The stream is destroyed before the block is stored, which finishes writing into the
        // block.
        juce::MemoryOutputStream stream (block, false);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    // std::map never moves an element when others are inserted, so the returned reference and its
    // data address stay valid.
    return store.emplace (name, std::move (block)).first->second;
}

// "candycaneon7_png", or its double-resolution twin "candycaneon72x_png".
bool isFrameName (const std::string& name, const std::string& prefix, int& number, bool& doubled)
{
    // Prefix test: matches only at position 0.
    if (name.rfind (prefix, 0) != 0)
        return false;

    // Takes the text between the prefix and "_png": "candycaneon72x_png" gives "72x", so it is
    // doubled, with digits "7"; "candycaneon12x_png" is frame 1 doubled.
    auto digits = juce::String (name.substr (prefix.size())).upToFirstOccurrenceOf ("_png", false, false);
    doubled = digits.endsWith ("2x");
    digits = digits.dropLastCharacters (doubled ? 2 : 0);
    number = digits.getIntValue();
    // Rejects names with no digits, other characters, or numbers outside 1 to 34.
    return digits.isNotEmpty() && digits.containsOnly ("0123456789") && number >= 1 && number <= 34;
}
} // namespace

juce::Colour colourOfFrame (bool playingSet, int frameNumber, bool doubled)
{
    const auto twin = doubled ? 1 : 0;
    // Red is number × 7 (at most 238, so it fits a byte); green 200 marks the playing set and blue
    // 200 the resting set; a twin is one step brighter. For example, playing frame 18 is (126,
    // 200, 0).
    return juce::Colour ((juce::uint8) (frameNumber * 7), (juce::uint8) (playingSet ? 200 + twin : 0), (juce::uint8) (playingSet ? 0 : 200 + twin));
}

juce::Colour colourOfPicture (const std::string& name)
{
    int number = 0;
    bool doubled = false;

    if (isFrameName (name, "candycaneoff", number, doubled))
        return colourOfFrame (false, number, doubled);

    if (isFrameName (name, "candycaneon", number, doubled))
        return colourOfFrame (true, number, doubled);

    // The remaining pictures have fixed opaque colours, each twin one step off in blue.
    static const std::map<std::string, juce::uint32> pictures {
        { "bg_png", 0xff203040 },          { "bg2x_png", 0xff203041 },
        { "helptext_png", 0xffe0c040 },    { "helptext2x_png", 0xffe0c041 },
        { "questionoff_png", 0xff40a0f0 }, { "questionoff2x_png", 0xff40a0f1 },
        { "holdnoteoff_png", 0xff30f030 }, { "holdnoteoff2x_png", 0xff30f031 },
        { "holdnoteon_png", 0xff909090 },  { "holdnoteon2x_png", 0xff909091 },
    };

    const auto found = pictures.find (name);
    // The default colour is transparent, which fakeResources treats as no such picture.
    return found != pictures.end() ? juce::Colour (found->second) : juce::Colour();
}

ResourceLookup fakeResources (std::set<std::string> missing)
{
    return [missing] (const char* name, int& size) -> const char*
    {
        size = 0;

        // A null name, a name listed in missing, or an unknown name returns nullptr with size 0,
        // as a failed lookup does.
        if (name == nullptr || missing.count (name) > 0 || colourOfPicture (name).isTransparent())
            return nullptr;

        const auto& block = encodedPicture (name);
        size = (int) block.getSize();
        return static_cast<const char*> (block.getData());
    };
}

int frameNumberAt (juce::Colour pixel, bool& playingSet)
{
    // A partly or fully transparent pixel is not a drawn frame; playingSet is left as it was.
    if (pixel.getAlpha() < 250)
        return 0;

    playingSet = pixel.getGreen() > 100;
    // Rounds red back to the number: 126 / 7 gives 18.
    const auto number = juce::roundToInt (pixel.getRed() / 7.0);
    // Comparing with the whole frame colour turns pixels of other pictures into 0, even when their
    // red happens to be a multiple of 7.
    return nearlyEqual (pixel, colourOfFrame (playingSet, number)) ? number : 0;
}

juce::Image render (juce::Component& component, float scale)
{
    // Includes children, at the given scale.
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

bool nearlyEqual (juce::Colour a, juce::Colour b, int tolerance)
{
    // Every channel, alpha included, must be within the tolerance.
    return std::abs (a.getRed() - b.getRed()) <= tolerance
        && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance
        && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<int> position)
{
    const auto now = juce::Time::getCurrentTime();
    const auto where = position.toFloat();

    // A left-button event with default pressure and angles, whose event and origin component are
    // both the target, counted as one click.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), where,
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &component, &component, now, where, now, 1, false);
}

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool hasDisplay()
{
    // Without a display there is no primary display.
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void showOnScreen (juce::Component& component)
{
    // Set before adding to the desktop so that X errors for atoms missing without a window manager
    // do not end the program through Xlib's default handler.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    component.addToDesktop (0);
    component.setVisible (true);
}
} // namespace EditorTestSupport
