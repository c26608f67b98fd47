/*
 * Tests PictureButton in both of the window's uses: a switch that toggles and a plain button that
 * only clicks. The tests call mouseDown, mouseDrag and mouseUp directly, so no message loop is
 * needed except for the accessibility press. Controls builds one button of each kind at 49 × 31
 * and records every click, so each test can compare what was reported with what was drawn. The
 * constructor's number is the opacity while the button is held, as DimWhileHeldDown reads it back
 * from the alpha.
 */
#include <vector>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editor/PictureButton.h"

using namespace wexla;

namespace
{
using EditorTestSupport::mouseEventAt;
using EditorTestSupport::render;

// The window's two kinds of picture button: the Hold Note switch, which toggles, and the help
// button, which only clicks; each records its clicks.
struct Controls
{
    // Held down, this button draws at 0.5 opacity, an alpha of 128 of 255; the plain one's 0.6
    // gives 153.
    PictureButton toggling { 0.5f };
    PictureButton plain { 0.6f };
    std::vector<bool> states; // the switch's state at each of its clicks
    int clicks = 0;

    Controls()
    {
        toggling.setClickingTogglesState (true);
        // onClick runs after the toggle state has flipped, so the first click from off records
        // true.
        toggling.onClick = [this] { states.push_back (toggling.getToggleState()); };
        plain.onClick = [this] { ++clicks; };

        // The release table is judged against this 49 × 31 size, so changing it moves which
        // releases count.
        for (auto* button : { &toggling, &plain })
            button->setSize (49, 31);
    }

    static void press (PictureButton& b, juce::Point<int> down, juce::Point<int> up)
    {
        b.mouseDown (mouseEventAt (b, down));
        b.mouseUp (mouseEventAt (b, up));
    }
};

// A single-colour 4 × 4 picture: drawn at any size, every covered pixel shows that colour exactly.
juce::Image picture (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Release positions against a 49 × 31 control and whether each completes a click.
const struct
{
    juce::Point<int> release;
    bool clicks;
} releases[] = {
    { { 20, 15 }, true },
    { { 0, 0 }, true },
    { { 49, 31 }, true },  // the right and bottom edges count
    { { 49, 15 }, true },
    { { 50, 15 }, false }, // one pixel beyond does not
    { { 20, 32 }, false },
    { { -1, 15 }, false },
    { { 20, -1 }, false },
    { { 300, 200 }, false }, // dragged off and released elsewhere
};

TEST (ImageControlsTest, AReleaseOverTheControlCompletesAClick)
{
    // A fresh Controls for each release, so `states` and `clicks` start empty every time.
    for (const auto& r : releases)
    {
        Controls c;
        for (auto* button : { &c.toggling, &c.plain })
        {
            // The press at (10, 10) is always inside; only the release position varies between
            // cases.
            button->mouseDown (mouseEventAt (*button, { 10, 10 }));
            EXPECT_TRUE (button->isPressed());
            // A press dragged off is still held; only the release decides.
            button->mouseDrag (mouseEventAt (*button, { 300, 200 }));
            button->mouseUp (mouseEventAt (*button, r.release));
            EXPECT_FALSE (button->isPressed());
        }

        // The switch starts off, so it is on afterwards only if the release completed a click.
        EXPECT_EQ (c.toggling.getToggleState(), r.clicks) << r.release.toString();
        EXPECT_EQ (c.states, r.clicks ? std::vector<bool> { true } : std::vector<bool> {}) << r.release.toString();
        EXPECT_EQ (c.clicks, r.clicks ? 1 : 0) << r.release.toString();
    }
}

TEST (PictureSwitchTest, TwoClicksReportOnThenOff)
{
    Controls c;
    // Two full clicks at one point: the state flips on, then back off.
    for (int i = 0; i < 2; ++i)
        Controls::press (c.toggling, { 5, 5 }, { 5, 5 });

    EXPECT_EQ (c.states, (std::vector<bool> { true, false }));
}

TEST (PictureSwitchTest, StateSetByTheOwnerIsDrawnButNotReported)
{
    Controls c;
    // The first picture is drawn while off and the second while on, as the grey and green reads
    // show.
    c.toggling.setPictures (ScaledPicture (picture (juce::Colours::grey)), ScaledPicture (picture (juce::Colours::green)));

    EXPECT_EQ (render (c.toggling).getPixelAt (24, 15), juce::Colours::grey);
    // dontSendNotification changes the drawing without calling onClick, so nothing is recorded.
    c.toggling.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (render (c.toggling).getPixelAt (24, 15), juce::Colours::green);
    EXPECT_TRUE (c.states.empty());
}

TEST (PictureSwitchTest, WorksWithoutCallbackOrPictures)
{
    PictureButton button (0.5f);
    button.setClickingTogglesState (true);
    button.setSize (49, 31);
    Controls::press (button, { 5, 5 }, { 5, 5 });
    EXPECT_TRUE (button.getToggleState());
    // With no pictures set nothing is drawn, so the centre stays fully transparent.
    EXPECT_EQ (render (button).getPixelAt (24, 15).getAlpha(), 0);
}

TEST (ImageControlsTest, DimWhileHeldDown)
{
    Controls c;
    c.toggling.setPictures (ScaledPicture (picture (juce::Colours::white)));
    c.plain.setSize (44, 37);
    c.plain.setPictures (ScaledPicture (picture (juce::Colours::white)));
    // The plain button's picture is set to the button's own size, so its centre pixel is covered.
    c.plain.setPictureSize (44.0f, 37.0f);

    const auto alphaAtCentre = [] (juce::Component& b) { return render (b).getPixelAt (b.getWidth() / 2, b.getHeight() / 2).getAlpha(); };

    EXPECT_EQ (alphaAtCentre (c.toggling), 255);
    EXPECT_EQ (alphaAtCentre (c.plain), 255);

    for (auto* button : { &c.toggling, &c.plain })
    {
        button->mouseDown (mouseEventAt (*button, { 5, 5 }));
        button->mouseDrag (mouseEventAt (*button, { 100, 5 }));
    }

    // Held, even dragged off.
    EXPECT_NEAR (alphaAtCentre (c.toggling), 128, 1);
    // 0.6 × 255 = 153, the plain button's held opacity.
    EXPECT_NEAR (alphaAtCentre (c.plain), 153, 1);

    // Released outside: no click, full opacity again.
    for (auto* button : { &c.toggling, &c.plain })
        button->mouseUp (mouseEventAt (*button, { 100, 5 }));

    // Released away from the button, both return to full opacity and neither reports a click.
    EXPECT_EQ (alphaAtCentre (c.toggling), 255);
    EXPECT_EQ (alphaAtCentre (c.plain), 255);
    EXPECT_FALSE (c.toggling.getToggleState());
    EXPECT_EQ (c.clicks, 0);
}

TEST (PictureButtonTest, DrawsThePictureAtItsSizeCentred)
{
    PictureButton button (0.6f);
    button.setSize (40, 40);
    button.setPictures (ScaledPicture (picture (juce::Colours::white)));
    // Centred in 40 × 40, the 20 × 10 picture starts at ((40 − 20) / 2, (40 − 10) / 2) = (10, 15)
    // and ends before (30, 25). The checks below probe one pixel either side of each edge.
    button.setPictureSize (20.0f, 10.0f);
    const auto image = render (button);

    // The picture covers (10, 15) to (30, 25).
    EXPECT_EQ (image.getPixelAt (10, 15).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (29, 24).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (9, 20).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (30, 20).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 14).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 25).getAlpha(), 0);
}

TEST (ImageControlsTest, ScreenReadersCanPressAndToggle)
{
    Controls c;

    // JUCE's button presses for a screen reader as a click would, on the message thread.
    auto pushHandler = c.plain.createAccessibilityHandler();
    EXPECT_EQ (pushHandler->getRole(), juce::AccessibilityRole::button);
    EXPECT_TRUE (pushHandler->getActions().invoke (juce::AccessibilityActionType::press));
    // The press reaches onClick through the message loop, so the loop must run before the count is
    // read.
    EditorTestSupport::runMessageLoop (20);
    EXPECT_EQ (c.clicks, 1);

    auto switchHandler = c.toggling.createAccessibilityHandler();
    EXPECT_EQ (switchHandler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_TRUE (switchHandler->getCurrentState().isCheckable());
    EXPECT_FALSE (switchHandler->getCurrentState().isChecked());

    // The switch's toggle and press actions both flip it at once, with no message loop; each
    // reports through onClick, giving true then false.
    EXPECT_TRUE (switchHandler->getActions().invoke (juce::AccessibilityActionType::toggle));
    EXPECT_TRUE (switchHandler->getCurrentState().isChecked());
    EXPECT_TRUE (switchHandler->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_FALSE (switchHandler->getCurrentState().isChecked());
    EXPECT_EQ (c.states, (std::vector<bool> { true, false }));
}
} // namespace
