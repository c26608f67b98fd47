#include "WexlaEditor.h"

#include "BinaryData.h"
#include "SharedFonts.h"
#include "engine/Parameters.h"
#include "plugin/WexlaProcessor.h"

namespace wexla
{
WexlaEditor::WexlaEditor (WexlaProcessor& processorToShow)
    : WexlaEditor (processorToShow, BinaryData::getNamedResource)
{
}

WexlaEditor::WexlaEditor (WexlaProcessor& processorToShow, const ResourceLookup& resourceLookup)
    : AudioProcessorEditor (processorToShow),
      lookup (resourceLookup),
      scraperView (resourceLookup),
      audioProcessor (processorToShow)
{
    audioProcessor.addChangeListener (this);

    backgroundImage = findPicture ("bg");
    helpImage = findPicture ("helptext");

    scraperView.setPositionSource ([this] { return audioProcessor.getInstrument().getPositionTarget(); });
    scraperView.setAccessible (false);
    addAndMakeVisible (scraperView);

    versionLabel.setText ("v" WEXLA_VERSION, juce::dontSendNotification);
    versionLabel.setFont (SharedFonts::acquire().withHeight (10.0f));
    versionLabel.setJustificationType (juce::Justification::topRight);
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (0xffdcdcdc));
    addAndMakeVisible (versionLabel);

    helpButton.setPictures (findPicture ("questionoff").get());
    helpButton.setPictureSize (44.0f, 37.0f);
    helpButton.onClick = [this]
    {
        helpVisible = ! helpVisible;
        repaint();
    };
    helpButton.setTitle ("Help");
    helpButton.setDescription ("Shows or hides how to play Wexla");
    addAndMakeVisible (helpButton);

    setSize (designWidth, designHeight);

    // The picture named "holdnoteoff" shows the switch in its on position, and the other way round.
    holdSwitch.setClickingTogglesState (true);
    holdSwitch.setToggleState (isHoldNoteParameterOn(), juce::dontSendNotification);
    holdSwitch.setPictures (findPicture ("holdnoteon").get(), findPicture ("holdnoteoff").get());
    holdSwitch.onClick = [this]
    {
        // A click is a user gesture, so hosts record it as one automation step.
        auto& parameter = getHoldNoteParameter();
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (holdSwitch.getToggleState() ? 1.0f : 0.0f);
        parameter.endChangeGesture();
    };
    holdSwitch.setTitle (kParameterInfo[holdNoteParameter].name);
    holdSwitch.setDescription ("Lets the modulation wheel play without a key held down");
    addAndMakeVisible (holdSwitch);

    // Drawn over everything else, but clicks fall through to the window.
    snow.setInterceptsMouseClicks (false, false);
    snow.setAccessible (false);
    addAndMakeVisible (snow);

    tick();
    tickSchedule.start (juce::Time::getMillisecondCounterHiRes());
    displayRefreshes = juce::VBlankAttachment (this, [this]
    {
        for (auto due = tickSchedule.ticksDueAt (juce::Time::getMillisecondCounterHiRes()); due > 0; --due)
            tick();
    });
}

WexlaEditor::~WexlaEditor()
{
    audioProcessor.removeChangeListener (this);
    SharedFonts::release();
}

juce::Point<float> WexlaEditor::getContentOrigin() const noexcept
{
    return { (float) (getWidth() * 0.5 - designWidth * 0.5), (float) (getHeight() * 0.5 - designHeight * 0.5) };
}

juce::String WexlaEditor::imageResourceName (const juce::String& baseName, double displayScale)
{
    return baseName + (displayScale > 1.0 ? "2x_png" : "_png");
}

EmbeddedPicture WexlaEditor::findPicture (const juce::String& baseName) const
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return { lookup, imageResourceName (baseName, display != nullptr ? display->scale : 1.0) };
}

void WexlaEditor::paint (juce::Graphics& g)
{
    const auto origin = getContentOrigin();

    if (const auto& background = backgroundImage.get(); background.isValid())
        g.drawImage (background,
                     { origin.x, origin.y, (float) designWidth, (float) designHeight },
                     juce::RectanglePlacement::stretchToFit);

    if (helpVisible && helpImage.get().isValid())
        g.drawImage (helpImage.get(), { origin.x + 20.0f, origin.y + 222.0f, 212.0f, 86.0f }, juce::RectanglePlacement::stretchToFit);
}

void WexlaEditor::resized()
{
    const auto origin = getContentOrigin();
    const auto place = [origin] (juce::Component& child, float x, float y, int width, int height)
    {
        child.setBounds ((int) (origin.x + x), (int) (origin.y + y), width, height);
    };

    place (scraperView, 195.0f, 17.0f, 375, 360);
    place (versionLabel, 594.0f, 3.0f, 39, 17);
    place (holdSwitch, 560.0f, 272.0f, 49, 31);
    place (helpButton, 10.0f, 281.0f, 44, 37);

    // Sits over the logo, which the background picture draws at a fixed window position.
    snow.setBounds (19, 0, Snow::designWidth, Snow::designHeight);
}

void WexlaEditor::mouseDown (const juce::MouseEvent&)
{
    if (! helpVisible)
        return;

    helpVisible = false;
    repaint();
}

void WexlaEditor::tick()
{
    scraperView.update (audioProcessor.getInstrument().isHoldNoteOn() || audioProcessor.getInstrument().getHeldNotes() != 0);

    snow.advance();
    snow.repaint();

    holdSwitch.setToggleState (isHoldNoteParameterOn(), juce::dontSendNotification);
}

void WexlaEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    tick();
}

juce::AudioProcessorParameter& WexlaEditor::getHoldNoteParameter() const
{
    return *audioProcessor.getParameters()[holdNoteParameter];
}

bool WexlaEditor::isHoldNoteParameterOn() const
{
    return getHoldNoteParameter().getValue() > 0.5f;
}
} // namespace wexla
