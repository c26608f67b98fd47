#pragma once

#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "../engine/HandGestures.h"

#include "CaneView.h"
#include "PictureButton.h"
#include "ResourceLookup.h"
#include "ScaledPicture.h"
#include "Snow.h"
#include "TickSchedule.h"

namespace wexla
{
class WexlaProcessor;

// The plug-in window: background, the candy-cane view, the Hold Note switch, the help button and
// overlay, the version label and the snow. A fixed 638 × 336 design, centred in whatever size
// the window has, and drawn at the zoom the player chooses from its right-click menu times the scale
// the host asks for, with double-resolution pictures wherever the screen has the pixels for them.
// Every 16 ms while it is on screen it reads the processor and moves the snow, on the display's
// refreshes (see TickSchedule); it refreshes at once after a state load.
//
// The mouse plays the instrument's body: a press plays the ridge under it and holds the gate, as a
// note does, and a drag moves the stick along the ridges as the wheel does. With the window focused,
// the arrow keys move the stick a ridge and the space bar switches Hold Note.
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

    bool isHelpVisible() const noexcept { return helpVisible; }

    // The window's own zoom (WindowZoom::offered), kept by the processor with the saved state.
    float getZoom() const noexcept { return zoom; }
    void setZoom (float newZoom);

    // The host's scale for the screen, which multiplies the zoom.
    void setScaleFactor (float newScale) override;
    float getHostScale() const noexcept { return hostScale; }

    // The zoom menu the right mouse button opens.
    // The right-click menu: the presets, the current one ticked, and the window's sizes.
    juce::PopupMenu createContextMenu();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // One 16 ms step: shows the processor's stick position, playing state and Hold Note, and moves
    // the snow.
    void tick();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    juce::AudioProcessorParameter& getHoldNoteParameter() const;
    bool isHoldNoteParameterOn() const;
    void applyScale();

    // The stick position under a point of the window, if it lies on the body's ridges.
    std::optional<int> ridgePositionAt (juce::Point<float> point) const;
    void sendHandGesture (HandGesture gesture);
    void moveStickByRidges (int ridges);

    ResourceLookup lookup;

    juce::Label versionLabel;
    bool helpVisible = false;
    ScaledPicture backgroundImage;
    ScaledPicture helpImage;
    Snow snow;
    PictureButton holdSwitch { 0.5f };
    CaneView scraperView;
    WexlaProcessor& audioProcessor;
    PictureButton helpButton { 0.6f };
    TickSchedule tickSchedule;

    float zoom = 1.0f;
    float hostScale = 1.0f;

    // The mouse holds the stick from a press on the ridges to its release; the last position it sent.
    bool handDown = false;
    int handPosition = -1;
    // A release the full gesture queue refused, sent again on the next tick so no press stays held.
    bool releasePending = false;
    // Where the last arrow key put the stick, until the processor shows it there.
    int keyPosition = -1;
    double keyPositionTime = 0.0;

    // Last, so that it stops calling before anything it drives goes.
    juce::VBlankAttachment displayRefreshes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WexlaEditor)
};
} // namespace wexla
