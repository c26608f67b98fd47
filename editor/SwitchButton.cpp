/*
 * Keeps a switch's on state and press state, draws the picture for the current state, and flips it
 * on a release inside the switch. toggle is the one path that tells the delegate; setSwitchedOn
 * changes the state silently. Both end in stateChanged, which repaints and informs any
 * accessibility handler. The handler reports the switch as checkable and maps both press and
 * toggle actions to toggle.
 */
#include "SwitchButton.h"

#include "ClickRule.h"

namespace wexla
{
namespace
{
class SwitchAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    // Both actions call toggle, so a screen reader's action reaches the delegate just as a click
    // does.
    explicit SwitchAccessibilityHandler (SwitchButton& switchToWrap)
        : AccessibilityHandler (switchToWrap,
                                juce::AccessibilityRole::toggleButton,
                                juce::AccessibilityActions()
                                    .addAction (juce::AccessibilityActionType::press, [&switchToWrap] { switchToWrap.toggle(); })
                                    .addAction (juce::AccessibilityActionType::toggle, [&switchToWrap] { switchToWrap.toggle(); })),
          button (switchToWrap)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        const auto state = AccessibilityHandler::getCurrentState().withCheckable();
        return button.isSwitchedOn() ? state.withChecked() : state;
    }

private:
    SwitchButton& button;
};
} // namespace

SwitchButton::SwitchButton() = default;

SwitchButton::~SwitchButton() = default;

void SwitchButton::setSwitchedOn (bool shouldBeOn)
{
    // An unchanged state causes no repaint and no accessibility event.
    if (isOn == shouldBeOn)
        return;

    isOn = shouldBeOn;
    stateChanged();
}

void SwitchButton::setOnImage (const juce::Image& image)
{
    onImage = image;
    repaint();
}

void SwitchButton::setOffImage (const juce::Image& image)
{
    offImage = image;
    repaint();
}

void SwitchButton::setDelegate (Delegate* newDelegate) noexcept
{
    delegate = newDelegate;
}

void SwitchButton::toggle()
{
    isOn = ! isOn;

    // The delegate hears the new state before the repaint; with a null delegate the report is
    // skipped.
    if (delegate != nullptr)
        delegate->switchChanged (*this, isOn);

    stateChanged();
}

void SwitchButton::stateChanged()
{
    repaint();

    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

void SwitchButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void SwitchButton::mouseUp (const juce::MouseEvent& event)
{
    pressed = false;

    // A release outside the switch clears the press without flipping it.
    if (isReleasedInside (*this, event))
        toggle();

    repaint();
}

void SwitchButton::paint (juce::Graphics& g)
{
    g.setOpacity (pressed ? 0.5f : 1.0f);

    const auto& image = isOn ? onImage : offImage;

    // An unset picture leaves the switch undrawn.
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

std::unique_ptr<juce::AccessibilityHandler> SwitchButton::createAccessibilityHandler()
{
    return std::make_unique<SwitchAccessibilityHandler> (*this);
}
} // namespace wexla
