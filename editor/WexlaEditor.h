#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "EmbeddedPicture.h"
#include "PictureButton.h"
#include "QVUICallback.h"
#include "ResourceLookup.h"
#include "Snow.h"
#include "SwitchButton.h"
#include "CaneView.h"
#include "TickSchedule.h"

namespace wexla
{
class WexlaProcessor;

// The plug-in window: background, the candy-cane view, the Hold Note switch, the help button and
// overlay, the version label and the snow. A fixed 638 × 336 design, centred in whatever size
// the window has. Every 16 ms while it is on screen it reads the processor and moves the snow, on
// the display's refreshes (see TickSchedule); it refreshes at once after a state load.
class WexlaEditor : public juce::AudioProcessorEditor,
                                   public SwitchButton::Delegate,
                                   public PictureButton::Delegate,
                                   public QVUICallback,
                                   public juce::ChangeListener
{
public:
    static constexpr int designWidth = 638;
    static constexpr int designHeight = 336;

    // Takes the pictures from the plug-in's embedded resources.
    explicit WexlaEditor (WexlaProcessor& processorToShow);
    WexlaEditor (WexlaProcessor& processorToShow, const ResourceLookup& resourceLookup);
    ~WexlaEditor() override;

    // Where the top left of the 638 × 336 design lies: centred, (0, 0) at the normal size.
    juce::Point<float> getContentOrigin() const noexcept;

    // The resource name of a picture for a display scale: the double-resolution twin above 1.
    static juce::String imageResourceName (const juce::String& baseName, double displayScale);

    bool isHelpVisible() const noexcept { return helpVisible; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

    // One 16 ms step: shows the processor's stick position, playing state and Hold Note, and moves
    // the snow.
    void tick();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void buttonClicked (PictureButton& button) override;
    void switchChanged (SwitchButton& button, bool isOn) override;

    void setParameterValue (int index, float value) override;
    void parameterHoverStarted (int index) override;
    void parameterHoverEnded (int index) override;
    void parameterFocusGained (int index) override;
    void parameterFocusLost (int index) override;
    void showParameterValue (int index) override;
    void hideParameterValue (int index) override;
    juce::String getParameterName (int index) const override;
    juce::String getParameterShortName (int index) const override;
    float getParameterDefault (int index) const override;
    float getParameterValue (int index) const override;
    void beginParameterGesture (int index) override;
    void endParameterGesture (int index) override;

private:
    // The picture for the primary display's scale.
    EmbeddedPicture findPicture (const juce::String& baseName) const;
    juce::AudioProcessorParameter* parameterAt (int index) const;
    bool isHoldNoteParameterOn() const;

    ResourceLookup lookup;

    juce::Label versionLabel;
    bool helpVisible = false;
    EmbeddedPicture backgroundImage;
    EmbeddedPicture helpImage;
    Snow snow;
    SwitchButton holdSwitch;
    CaneView scraperView;
    WexlaProcessor& audioProcessor;
    PictureButton helpButton;
    TickSchedule tickSchedule;
    // Last, so that it stops calling before anything it drives goes.
    juce::VBlankAttachment displayRefreshes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WexlaEditor)
};
} // namespace wexla
