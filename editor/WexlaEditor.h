#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "CaneView.h"
#include "EmbeddedPicture.h"
#include "PictureButton.h"
#include "ResourceLookup.h"
#include "Snow.h"
#include "TickSchedule.h"

namespace wexla
{
class WexlaProcessor;

// The plug-in window: background, the candy-cane view, the Hold Note switch, the help button and
// overlay, the version label and the snow. A fixed 638 × 336 design, centred in whatever size
// the window has. Every 16 ms while it is on screen it reads the processor and moves the snow, on
// the display's refreshes (see TickSchedule); it refreshes at once after a state load.
class WexlaEditor : public juce::AudioProcessorEditor,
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

private:
    // The picture for the primary display's scale.
    EmbeddedPicture findPicture (const juce::String& baseName) const;
    juce::AudioProcessorParameter& getHoldNoteParameter() const;
    bool isHoldNoteParameterOn() const;

    ResourceLookup lookup;

    juce::Label versionLabel;
    bool helpVisible = false;
    EmbeddedPicture backgroundImage;
    EmbeddedPicture helpImage;
    Snow snow;
    PictureButton holdSwitch { 0.5f };
    CaneView scraperView;
    WexlaProcessor& audioProcessor;
    PictureButton helpButton { 0.6f };
    TickSchedule tickSchedule;
    // Last, so that it stops calling before anything it drives goes.
    juce::VBlankAttachment displayRefreshes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WexlaEditor)
};
} // namespace wexla
