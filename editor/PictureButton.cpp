#include "PictureButton.h"

#include <utility>

#include "ClickRule.h"

namespace wexla
{
namespace
{
// A button to screen readers; a toggling one is a toggle button, which they press and toggle at once.
class PictureButtonAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    explicit PictureButtonAccessibilityHandler (juce::Button& buttonToWrap)
        : AccessibilityHandler (buttonToWrap,
                                buttonToWrap.getClickingTogglesState() ? juce::AccessibilityRole::toggleButton
                                                                       : juce::AccessibilityRole::button,
                                actionsFor (buttonToWrap)),
          button (buttonToWrap)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = AccessibilityHandler::getCurrentState();
        if (! button.getClickingTogglesState())
            return state;

        state = state.withCheckable();
        return button.getToggleState() ? state.withChecked() : state;
    }

private:
    static juce::AccessibilityActions actionsFor (juce::Button& b)
    {
        if (! b.getClickingTogglesState())
            return juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&b] { b.triggerClick(); });

        // What a click does to a toggling button, reported to its listeners as a click.
        const auto flip = [&b] { b.setToggleState (! b.getToggleState(), juce::sendNotification); };
        return juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, flip)
                                           .addAction (juce::AccessibilityActionType::toggle, flip);
    }

    juce::Button& button;
};
} // namespace

PictureButton::PictureButton (float opacityWhileHeld)
    : Button ({}),
      heldOpacity (opacityWhileHeld)
{
    // Mouse and screen readers only, as the window takes no keyboard focus.
    setWantsKeyboardFocus (false);
}

PictureButton::~PictureButton() = default;

void PictureButton::setPictures (ScaledPicture offPicture, ScaledPicture onPicture)
{
    offImage = std::move (offPicture);
    onImage = std::move (onPicture);
    repaint();
}

void PictureButton::setPictureSize (float width, float height) noexcept
{
    pictureSize = { width, height };
}

void PictureButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setOpacity (held ? heldOpacity : 1.0f);

    const auto& image = (getToggleState() ? onImage : offImage).forScale (ScaledPicture::physicalScaleOf (g));
    if (! image.isValid())
        return;

    auto area = getLocalBounds().toFloat();
    if (pictureSize.x > 0.0f)
        area = { (float) (getWidth() * 0.5 - pictureSize.x * 0.5), (float) (getHeight() * 0.5 - pictureSize.y * 0.5),
                 pictureSize.x, pictureSize.y };

    g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
}

void PictureButton::mouseDown (const juce::MouseEvent& event)
{
    held = true;
    Button::mouseDown (event);
    repaint();
}

void PictureButton::mouseDrag (const juce::MouseEvent&)
{
    // The press stays held wherever it goes; only where it is released decides.
}

void PictureButton::mouseUp (const juce::MouseEvent& event)
{
    const auto wasHeld = std::exchange (held, false);

    // Only where a held press is released decides; JUCE's release clicks exactly when the button is down.
    setState (wasHeld && isEnabled() && isReleasedInside (*this, event) ? buttonDown : buttonNormal);
    Button::mouseUp (event);
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> PictureButton::createAccessibilityHandler()
{
    return std::make_unique<PictureButtonAccessibilityHandler> (*this);
}
} // namespace wexla
