#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ScaledPicture.h"

namespace wexla
{
// A JUCE button drawn as a picture: one for each toggle state, centred at a size of its own, dimmed
// while the button is held down, with no look for hover or focus. The help button and, toggling, the
// Hold Note switch.
//
// A press counts as a click when it is released over the button, its right and bottom edges included,
// wherever the pointer went in between; the button stays dimmed until then. (JUCE's own rule would
// drop a press dragged off and released back on, and stop dimming it while it is off.)
class PictureButton : public juce::Button
{
public:
    // opacityWhileHeld: how much of the picture shows while the button is held down.
    explicit PictureButton (float opacityWhileHeld);
    ~PictureButton() override;

    // The picture for the off state, and the one for the on state of a toggling button, each drawn at
    // double resolution where the screen has the pixels for it.
    void setPictures (ScaledPicture offPicture, ScaledPicture onPicture = {});

    // The size the pictures are drawn at, centred; without one they fill the button.
    void setPictureSize (float width, float height) noexcept;

    bool isPressed() const noexcept { return held; }

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // A button to screen readers, pressed as a click is; a toggling one is a toggle button, which they
    // press and toggle at once.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    const float heldOpacity;
    bool held = false;
    ScaledPicture offImage, onImage;
    juce::Point<float> pictureSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureButton)
};
} // namespace wexla
