#include "PictureButton.h"

#include "ClickRule.h"

namespace wexla
{
PictureButton::PictureButton() = default;

PictureButton::~PictureButton() = default;

void PictureButton::setImage (const juce::Image& newImage)
{
    image = newImage;
    repaint();
}

void PictureButton::setImageSize (float width, float height) noexcept
{
    imageWidth = width;
    imageHeight = height;
}

void PictureButton::setDelegate (Delegate* newDelegate) noexcept
{
    delegate = newDelegate;
}

void PictureButton::click()
{
    if (delegate != nullptr)
        delegate->buttonClicked (*this);
}

void PictureButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void PictureButton::mouseUp (const juce::MouseEvent& event)
{
    pressed = false;

    if (isReleasedInside (*this, event))
        click();

    repaint();
}

void PictureButton::paint (juce::Graphics& g)
{
    g.setOpacity (pressed ? 0.6f : 1.0f);

    if (! image.isValid())
        return;

    const auto x = (float) (getWidth() * 0.5 - imageWidth * 0.5);
    const auto y = (float) (getHeight() * 0.5 - imageHeight * 0.5);
    g.drawImage (image, { x, y, imageWidth, imageHeight }, juce::RectanglePlacement::stretchToFit);
}

void PictureButton::resized() {}

std::unique_ptr<juce::AccessibilityHandler> PictureButton::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this,
        juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { click(); }));
}
} // namespace wexla
