/*
 * Builds the plug-in window and turns mouse, key and menu input into processor calls. Presses and
 * drags become hand gestures, keys move the stick by ridges, and the menu switches presets and
 * zoom. tick polls the processor for the cane view and the Hold Note switch and steps the snow. It
 * runs on display refreshes paced by TickSchedule and after each change broadcast. Zoom lives in
 * the processor, so the editor re-reads it when state loads. A release the gesture queue refuses
 * stays pending and is retried on later ticks.
 */
#include "WexlaEditor.h"

#include <cmath>

#include "BinaryData.h"
#include "RidgeMap.h"
#include "SharedFonts.h"
#include "WindowZoom.h"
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

    backgroundImage = { lookup, "bg" };
    helpImage = { lookup, "helptext" };

    // A lambda, so the view reads the instrument's current target each time it picks a frame.
    scraperView.setPositionSource ([this] { return audioProcessor.getInstrument().getPositionTarget(); });
    scraperView.setAccessible (false);
    addAndMakeVisible (scraperView);

    versionLabel.setText ("v" WEXLA_VERSION, juce::dontSendNotification);
    // Counts this editor in; the release in the destructor balances it.
    versionLabel.setFont (SharedFonts::acquire().withHeight (10.0f));
    versionLabel.setJustificationType (juce::Justification::topRight);
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (0xffdcdcdc));
    addAndMakeVisible (versionLabel);

    helpButton.setPictures ({ lookup, "questionoff" });
    helpButton.setPictureSize (44.0f, 37.0f);
    helpButton.onClick = [this]
    {
        helpVisible = ! helpVisible;
        repaint();
    };
    helpButton.setTitle ("Help");
    helpButton.setDescription ("Shows or hides how to play Wexla");
    addAndMakeVisible (helpButton);

    // The component keeps the design size; zoom and host scale act through the transform
    // applyScale sets, not through setSize.
    setSize (designWidth, designHeight);
    zoom = audioProcessor.getWindowZoom();
    applyScale();
    // For the arrow keys and the space bar; the buttons never take the focus from the window.
    setWantsKeyboardFocus (true);

    // The picture named "holdnoteoff" shows the switch in its on position, and the other way round.
    holdSwitch.setClickingTogglesState (true);
    holdSwitch.setToggleState (isHoldNoteParameterOn(), juce::dontSendNotification);
    holdSwitch.setPictures ({ lookup, "holdnoteon" }, { lookup, "holdnoteoff" });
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

    // One tick runs before the schedule starts, so the first paint already shows the processor's
    // state.
    tick();
    tickSchedule.start (juce::Time::getMillisecondCounterHiRes());
    displayRefreshes = juce::VBlankAttachment (this, [this]
    {
        // Runs every tick due since the last refresh; the count is zero at refreshes that come
        // less than 16 ms after the last tick.
        for (auto due = tickSchedule.ticksDueAt (juce::Time::getMillisecondCounterHiRes()); due > 0; --due)
            tick();
    });
}

WexlaEditor::~WexlaEditor()
{
    // A window closed under a held press lets the stick go.
    if (handDown || releasePending)
        audioProcessor.pushHandGesture ({ HandGesture::Kind::release });

    audioProcessor.removeChangeListener (this);
    SharedFonts::release();
}

juce::Point<float> WexlaEditor::getContentOrigin() const noexcept
{
    // At the design size this is (0, 0); a window 100 pixels wider puts it at (50, 0).
    return { (float) (getWidth() * 0.5 - designWidth * 0.5), (float) (getHeight() * 0.5 - designHeight * 0.5) };
}

void WexlaEditor::setZoom (float newZoom)
{
    // Values outside the menu's list, and the current zoom, are ignored, so the processor only
    // ever stores offered zooms.
    if (! WindowZoom::isOffered (newZoom) || newZoom == zoom)
        return;

    zoom = newZoom;
    audioProcessor.setWindowZoom (zoom);
    applyScale();
}

void WexlaEditor::setScaleFactor (float newScale)
{
    // Zero, negative, infinite or NaN scales fall back to 1.
    hostScale = newScale > 0.0f && std::isfinite (newScale) ? newScale : 1.0f;
    applyScale();
}

void WexlaEditor::applyScale()
{
    // The whole window scales as one: the host's wrapper sizes its own window to the transformed
    // editor, and every child keeps its place in the design's coordinates.
    AudioProcessorEditor::setScaleFactor (hostScale * zoom);
}

juce::PopupMenu WexlaEditor::createContextMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Presets");
    const auto current = audioProcessor.getCurrentProgram();
    for (int i = 0; i < audioProcessor.getNumPrograms(); ++i)
        menu.addItem (audioProcessor.getProgramName (i), true, i == current,
                      [safeThis = juce::Component::SafePointer<WexlaEditor> (this), i]
                      {
                          // The menu runs asynchronously and may outlive the editor; the
                          // SafePointer turns a late choice into nothing.
                          if (safeThis != nullptr)
                              safeThis->audioProcessor.setCurrentProgram (i);
                      });

    menu.addSectionHeader ("Window size");
    // Labels show the factor as a percentage, so 1.25 reads 125 %; the current zoom is ticked.
    for (const auto offered : WindowZoom::offered)
        menu.addItem (juce::String (juce::roundToInt (offered * 100.0f)) + " %", true, offered == zoom,
                      [safeThis = juce::Component::SafePointer<WexlaEditor> (this), offered]
                      {
                          if (safeThis != nullptr)
                              safeThis->setZoom (offered);
                      });
    return menu;
}

void WexlaEditor::paint (juce::Graphics& g)
{
    const auto origin = getContentOrigin();
    const auto scale = ScaledPicture::physicalScaleOf (g);

    if (const auto& background = backgroundImage.forScale (scale); background.isValid())
        g.drawImage (background,
                     { origin.x, origin.y, (float) designWidth, (float) designHeight },
                     juce::RectanglePlacement::stretchToFit);

    // The help picture sits at a fixed place in the design, offset by the origin like the
    // background.
    if (const auto& help = helpImage.forScale (scale); helpVisible && help.isValid())
        g.drawImage (help, { origin.x + 20.0f, origin.y + 222.0f, 212.0f, 86.0f }, juce::RectanglePlacement::stretchToFit);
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

void WexlaEditor::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
    {
        // The popup is handled first, so a right click neither closes the help nor plays.
        createContextMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition());
        return;
    }

    // A click that closes the help plays nothing.
    if (helpVisible)
    {
        helpVisible = false;
        repaint();
        return;
    }

    // A press off the ridges does nothing, and the drag and release that follow it play nothing
    // either.
    if (const auto position = ridgePositionAt (event.position))
    {
        handDown = true;
        handPosition = *position;
        sendHandGesture ({ HandGesture::Kind::press, *position });
    }
}

void WexlaEditor::mouseDrag (const juce::MouseEvent& event)
{
    // Off the ridges the stick waits where the pointer left them.
    if (const auto position = ridgePositionAt (event.position); handDown && position && *position != handPosition)
    {
        // Only a change of position sends a move, so dragging within one position queues nothing.
        handPosition = *position;
        sendHandGesture ({ HandGesture::Kind::move, *position });
    }
}

void WexlaEditor::mouseUp (const juce::MouseEvent&)
{
    // A release that follows a press off the ridges sends nothing.
    if (! handDown)
        return;

    handDown = false;
    handPosition = -1;
    sendHandGesture ({ HandGesture::Kind::release });
}

bool WexlaEditor::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey)
        moveStickByRidges (1);
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        moveStickByRidges (-1);
    else if (code == juce::KeyPress::spaceKey)
        holdSwitch.setToggleState (! holdSwitch.getToggleState(), juce::sendNotification); // as a click: one gesture
    else
        return false;

    return true;
}

void WexlaEditor::moveStickByRidges (int ridges)
{
    // The processor shows a move only after its next block: keys pressed faster than that count on
    // from where the last one put the stick.
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // The processor's target as a whole step count, truncated.
    const auto shown = (int) (audioProcessor.getInstrument().getPositionTarget() * (float) RidgeMap::positionSteps);
    // Within 250 ms of the last key, counting goes on from that key's position, so two presses 100
    // ms apart move two ridges even while the processor still shows the first move.
    const auto from = keyPosition >= 0 && now - keyPositionTime < 250.0 ? keyPosition : shown;

    // Steps in ridges, not positions: the start is mapped to its ridge, moved by the given number
    // of ridges, then mapped back to a position.
    keyPosition = RidgeMap::positionOfRidge (RidgeMap::ridgeOf (from) + ridges);
    keyPositionTime = now;
    sendHandGesture ({ HandGesture::Kind::move, keyPosition });
}

std::optional<int> WexlaEditor::ridgePositionAt (juce::Point<float> point) const
{
    return RidgeMap::positionAt (point - getContentOrigin());
}

void WexlaEditor::sendHandGesture (HandGesture gesture)
{
    const auto sent = audioProcessor.pushHandGesture (gesture);
    // Only a release's outcome is kept: a refused press or move is lost, but a refused release is
    // retried on tick.
    if (gesture.kind == HandGesture::Kind::release)
        releasePending = ! sent;
}

void WexlaEditor::tick()
{
    // Resent only while no new press holds the stick; that press's own release will reset the
    // flag.
    if (releasePending && ! handDown)
        sendHandGesture ({ HandGesture::Kind::release });

    const auto& instrument = audioProcessor.getInstrument();
    // The cane plays while Hold Note is on, any note is held or the hand is down.
    scraperView.update (instrument.isHoldNoteOn() || instrument.getHeldNotes() != 0 || instrument.isHandDown());

    snow.advance();
    snow.repaint();

    // Mirrors host automation of the parameter without notification, so no click handler and no
    // gesture follow.
    holdSwitch.setToggleState (isHoldNoteParameterOn(), juce::dontSendNotification);
}

void WexlaEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A loaded state may bring another zoom.
    if (const auto saved = audioProcessor.getWindowZoom(); saved != zoom)
    {
        // Only a different zoom rescales, so ordinary broadcasts leave the transform alone.
        zoom = saved;
        applyScale();
    }

    tick();
}

juce::AudioProcessorParameter& WexlaEditor::getHoldNoteParameter() const
{
    return *audioProcessor.getParameters()[holdNoteParameter];
}

bool WexlaEditor::isHoldNoteParameterOn() const
{
    // Parameter values are normalised; anything above half counts as on.
    return getHoldNoteParameter().getValue() > 0.5f;
}
} // namespace wexla
