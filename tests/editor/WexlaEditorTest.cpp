/*
 * Tests WexlaEditor over a real WexlaProcessor with fake pictures, each of one known colour, so a
 * rendered pixel tells which picture was drawn. The window learns the processor's state in three
 * ways: tick() called directly, a change message run on the message thread, or the display's
 * refreshes once it is on screen. The tests pick whichever way they need. EditorTest builds the
 * processor and the window, then finds the five children by type or by title. EditorHandTest also
 * runs audio blocks, to hear whether a mouse press or key sounded and where the stick went.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editor/RidgeMap.h"
#include "editor/SharedFonts.h"
#include "editor/WexlaEditor.h"
#include "engine/Presets.h"
#include "plugin/WexlaProcessor.h"

using namespace wexla;

namespace
{
using namespace EditorTestSupport;

// Searches only direct children and returns the first of that type, or nullptr.
template <typename ChildType>
ChildType* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<ChildType*> (child))
            return found;

    return nullptr;
}

// The help button and the Hold Note switch share a type, so they are told apart by title.
PictureButton* findButton (juce::Component& parent, const juce::String& title)
{
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<PictureButton*> (child); button != nullptr && button->getTitle() == title)
            return button;

    return nullptr;
}

juce::Colour pictureColour (const char* name)
{
    return colourOfPicture (name);
}

// Records what the host hears from one parameter.
struct ParameterLog : public juce::AudioProcessorParameter::Listener
{
    // juce::String of a float prints 1.0f as "1", which is what the expected logs contain.
    void parameterValueChanged (int, float value) override { events.add ("value " + juce::String (value)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

    juce::StringArray events;
};

class EditorTest : public ::testing::Test
{
protected:
    EditorTest()
    {
        // Prepared before the window is built, since play() and the hand tests run blocks through
        // it.
        processor->prepareToPlay (44100.0, 512);
        editor = std::make_unique<WexlaEditor> (*processor, fakeResources());
        scraperView = findChild<CaneView> (*editor);
        versionLabel = findChild<juce::Label> (*editor);
        helpButton = findButton (*editor, "Help");
        holdSwitch = findButton (*editor, "Hold Note");
        snow = findChild<Snow> (*editor);
    }

    // The window refers to the processor, so it is destroyed first.
    ~EditorTest() override { editor.reset(); }

    // The checks sit in SetUp because a failed ASSERT there ends the test before its body
    // dereferences a null child.
    void SetUp() override
    {
        ASSERT_NE (scraperView, nullptr);
        ASSERT_NE (versionLabel, nullptr);
        ASSERT_NE (helpButton, nullptr);
        ASSERT_NE (holdSwitch, nullptr);
        ASSERT_NE (snow, nullptr);
    }

    void click (juce::Component& target)
    {
        target.mouseDown (mouseEventAt (target, { 5, 5 }));
        target.mouseUp (mouseEventAt (target, { 5, 5 }));
    }

    // One stereo block of 512 samples, with every message at sample 0.
    void play (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (const auto& message : messages)
            midi.addEvent (message, 0);

        processor->processBlock (buffer, midi);
    }

    juce::AudioProcessorParameter& holdNote() { return *processor->getParameters()[holdNoteParameter]; }

    // The frame the editor shows at the middle of the cane's area.
    int frameShown (bool& playingSet)
    {
        // (195, 17) is the cane view's origin and (187, 180) half its 375 × 360 size, so this
        // reads its centre.
        return frameNumberAt (render (*editor).getPixelAt (195 + 187, 17 + 180), playingSet);
    }

    std::unique_ptr<WexlaProcessor> processor = std::make_unique<WexlaProcessor>();
    std::unique_ptr<WexlaEditor> editor;
    CaneView* scraperView = nullptr;
    juce::Label* versionLabel = nullptr;
    PictureButton* helpButton = nullptr;
    PictureButton* holdSwitch = nullptr;
    Snow* snow = nullptr;
};

TEST_F (EditorTest, OpensAtItsFixedSizeWithTheChildrenFrontToBack)
{
    EXPECT_EQ (editor->getWidth(), 638);
    EXPECT_EQ (editor->getHeight(), 336);
    EXPECT_FALSE (editor->isResizable());

    // Index 0 is the back in JUCE's order, so the snow is drawn over everything else.
    const juce::Component* expectedOrder[] = { scraperView, versionLabel, helpButton, holdSwitch, snow };
    ASSERT_EQ (editor->getNumChildComponents(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (editor->getChildComponent (i), expectedOrder[i]) << i;

    EXPECT_EQ (versionLabel->getText(), "v1.1.0");
    EXPECT_EQ (versionLabel->getJustificationType(), juce::Justification::topRight);
    EXPECT_EQ (versionLabel->findColour (juce::Label::textColourId), juce::Colour (0xffdcdcdc));
    EXPECT_EQ (helpButton->getTitle(), "Help");
    EXPECT_EQ (holdSwitch->getTitle(), "Hold Note");
}

TEST_F (EditorTest, CentresTheDesignInWhateverSizeTheWindowHas)
{
    // (window size, origin); the snow stays at (19, 0) in every case.
    const struct
    {
        int width, height, ox, oy;
    } cases[] = { { 638, 336, 0, 0 }, { 700, 400, 31, 32 }, { 639, 337, 0, 0 } };

    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        const auto size = juce::String (c.width) + " x " + juce::String (c.height);

        EXPECT_EQ (scraperView->getBounds(), juce::Rectangle<int> (c.ox + 195, c.oy + 17, 375, 360)) << size;
        EXPECT_EQ (versionLabel->getBounds(), juce::Rectangle<int> (c.ox + 594, c.oy + 3, 39, 17)) << size;
        EXPECT_EQ (holdSwitch->getBounds(), juce::Rectangle<int> (c.ox + 560, c.oy + 272, 49, 31)) << size;
        EXPECT_EQ (helpButton->getBounds(), juce::Rectangle<int> (c.ox + 10, c.oy + 281, 44, 37)) << size;
        EXPECT_EQ (snow->getBounds(), juce::Rectangle<int> (19, 0, 190, 87)) << size;
    }
}

TEST_F (EditorTest, DrawsTheBackgroundAtTheContentOrigin)
{
    const auto background = pictureColour ("bg_png");
    EXPECT_TRUE (nearlyEqual (render (*editor).getPixelAt (100, 150), background));
    EXPECT_TRUE (nearlyEqual (render (*editor).getPixelAt (637, 335), background));

    editor->setSize (700, 400);
    const auto image = render (*editor);
    // At 700 × 400 the background spans x = 31 to 668, so x = 29 and x = 671 lie outside it.
    EXPECT_EQ (image.getPixelAt (29, 150).getAlpha(), 0);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (32, 150), background));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (667, 366), background));
    EXPECT_EQ (image.getPixelAt (671, 366).getAlpha(), 0);
}

TEST_F (EditorTest, TheHelpButtonShowsAndHidesTheOverlay)
{
    // A point inside the help overlay at the design's origin; it is background while the overlay
    // is hidden.
    const auto overlayPixel = [this] { return render (*editor).getPixelAt (20 + 106, 222 + 43); };
    const auto background = pictureColour ("bg_png");
    const auto help = pictureColour ("helptext_png");

    EXPECT_TRUE (nearlyEqual (overlayPixel(), background));

    click (*helpButton);
    EXPECT_TRUE (editor->isHelpVisible());
    EXPECT_TRUE (nearlyEqual (overlayPixel(), help));

    click (*helpButton);
    EXPECT_FALSE (editor->isHelpVisible());
    EXPECT_TRUE (nearlyEqual (overlayPixel(), background));

    // A press anywhere on the window hides it; with it hidden a press does nothing.
    click (*helpButton);
    // A press on the window closes an open help overlay.
    editor->mouseDown (mouseEventAt (*editor, { 300, 100 }));
    EXPECT_FALSE (editor->isHelpVisible());
    EXPECT_TRUE (nearlyEqual (overlayPixel(), background));
    editor->mouseDown (mouseEventAt (*editor, { 300, 100 }));
    EXPECT_FALSE (editor->isHelpVisible());

    // The overlay moves with the content origin.
    editor->setSize (700, 400);
    click (*helpButton);
    EXPECT_TRUE (nearlyEqual (render (*editor).getPixelAt (31 + 100, 32 + 240), help));
}

TEST_F (EditorTest, ClicksOnTheSnowAndTheCaneReachTheWindow)
{
    // Hit testing only finds visible components; a host makes the window visible.
    editor->setVisible (true);

    const struct
    {
        juce::Point<int> point;
        juce::Component* receiver;
    } cases[] = {
        { { 100, 40 }, editor.get() },   // snow over the logo
        { { 400, 150 }, editor.get() },  // the cane
        { { 620, 10 }, versionLabel },
        { { 30, 300 }, helpButton },
        { { 580, 285 }, holdSwitch },
    };

    for (const auto& c : cases)
        EXPECT_EQ (editor->getComponentAt (c.point), c.receiver) << c.point.toString();
}

TEST_F (EditorTest, TheCaneFollowsTheWheelAndShowsThePlayingSetWhilePlayed)
{
    bool playingSet = true;
    // At rest with no wheel input, the first frame of the resting set is shown.
    EXPECT_EQ (frameShown (playingSet), 1);
    EXPECT_FALSE (playingSet);

    // The wheel at 64 of 128 puts the stick in the middle: frame 18, still at rest.
    play ({ juce::MidiMessage::controllerEvent (1, 1, 64) });
    editor->tick();
    EXPECT_EQ (frameShown (playingSet), 18);
    EXPECT_FALSE (playingSet);

    play ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
    editor->tick();
    EXPECT_EQ (frameShown (playingSet), 18);
    EXPECT_TRUE (playingSet);

    // Note off returns the cane to the resting set, and the wheel at 127 moves it to the last
    // frame, 34.
    play ({ juce::MidiMessage::noteOff (1, 60), juce::MidiMessage::controllerEvent (1, 1, 127) });
    editor->tick();
    EXPECT_EQ (frameShown (playingSet), 34);
    EXPECT_FALSE (playingSet);

    // Hold Note plays without a key.
    holdNote().setValueNotifyingHost (1.0f);
    play ({});
    editor->tick();
    EXPECT_EQ (frameShown (playingSet), 34);
    EXPECT_TRUE (playingSet);
}

TEST_F (EditorTest, ClickingTheSwitchSetsHoldNoteAsOneGesture)
{
    ParameterLog log;
    holdNote().addListener (&log);

    // Each click gives begin, value and end, as the log below records.
    click (*holdSwitch);
    EXPECT_EQ (holdNote().getValue(), 1.0f);
    click (*holdSwitch);
    EXPECT_EQ (holdNote().getValue(), 0.0f);

    holdNote().removeListener (&log);
    EXPECT_EQ (log.events, juce::StringArray ({ "begin", "value 1", "end", "begin", "value 0", "end" }));
}

TEST_F (EditorTest, TheSwitchShowsHoldNote)
{
    const auto switchPixel = [this] { return render (*editor).getPixelAt (560 + 24, 272 + 15); };

    // The picture named "holdnoteon" shows the switch off, and the other way round.
    EXPECT_FALSE (holdSwitch->getToggleState());
    EXPECT_TRUE (nearlyEqual (switchPixel(), pictureColour ("holdnoteon_png")));

    // Half is still off; just above half is on.
    holdNote().setValueNotifyingHost (0.5f);
    editor->tick();
    EXPECT_FALSE (holdSwitch->getToggleState());

    holdNote().setValueNotifyingHost (0.51f);
    editor->tick();
    EXPECT_TRUE (holdSwitch->getToggleState());
    EXPECT_TRUE (nearlyEqual (switchPixel(), pictureColour ("holdnoteoff_png")));
}

TEST_F (EditorTest, OnScreenTheDisplaysRefreshesTickTheWindowAndOffScreenNothingDoes)
{
    const auto flakeHeight = [this] { return snow->getFlakes()[0].y; };

    // Off screen there are no refreshes: automation waits, the snow stands still.
    holdNote().setValueNotifyingHost (1.0f);
    // The value is changed before the window is shown, so only a refresh on screen could bring it
    // to the switch.
    auto height = flakeHeight();
    runMessageLoop (100);
    EXPECT_FALSE (holdSwitch->getToggleState());
    EXPECT_EQ (flakeHeight(), height);

    // The off-screen half has already been checked when the test is skipped.
    if (! hasDisplay())
        GTEST_SKIP() << "no display to put the window on";

    showOnScreen (*editor);
    height = flakeHeight();
    runMessageLoop (200);
    EXPECT_TRUE (holdSwitch->getToggleState());
    EXPECT_NE (flakeHeight(), height);
    // Taken off the desktop before the fixture destroys the window.
    editor->removeFromDesktop();
}

TEST_F (EditorTest, ALoadedStateReachesTheSwitchThroughTheChangeMessage)
{
    holdNote().setValueNotifyingHost (1.0f);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    holdNote().setValueNotifyingHost (0.0f);
    // Saved with Hold Note on, then set off and ticked, so the switch shows off before the load.
    editor->tick();

    // Off screen the window does not tick, so only the change message can update the switch, and
    // it arrives after the load, on the message thread.
    processor->setStateInformation (state.getData(), (int) state.getSize());
    // Straight after the load the switch has not changed; the change message has not run yet.
    EXPECT_FALSE (holdSwitch->getToggleState());

    runMessageLoop (50);
    EXPECT_TRUE (holdSwitch->getToggleState());
}

TEST_F (EditorTest, TwoWindowsShowDifferentSnowfalls)
{
    WexlaEditor second (*processor, fakeResources());
    auto* otherSnow = findChild<Snow> (second);
    // Both windows share one processor, yet their first flakes differ.
    ASSERT_NE (otherSnow, nullptr);
    EXPECT_NE (snow->getFlakes()[0].x, otherSnow->getFlakes()[0].x);
}

TEST (EditorFontTest, OneFontIsSharedByAllOpenWindowsAndRebuiltAfterTheLastCloses)
{
    auto processor = std::make_unique<WexlaProcessor>();
    const auto fontOf = [] (WexlaEditor& editor) { return findChild<juce::Label> (editor)->getFont(); };

    // A plain test with no fixture, so no window exists yet and the count starts at zero.
    ASSERT_EQ (SharedFonts::getUseCount(), 0);
    auto first = std::make_unique<WexlaEditor> (*processor, fakeResources());
    auto second = std::make_unique<WexlaEditor> (*processor, fakeResources());
    EXPECT_EQ (SharedFonts::getUseCount(), 2);

    // Holding the Ptr keeps the typeface alive past both windows, for the comparison after the
    // rebuild.
    const juce::Typeface::Ptr shared = fontOf (*first).getTypefacePtr();
    EXPECT_EQ (fontOf (*second).getTypefacePtr(), shared);
    EXPECT_EQ (shared->getName(), "Rubik");
    EXPECT_EQ (fontOf (*first).getHeight(), 10.0f);

    first.reset();
    EXPECT_EQ (SharedFonts::getUseCount(), 1);
    second.reset();
    EXPECT_EQ (SharedFonts::getUseCount(), 0);

    // `shared` keeps the old typeface alive, so a rebuilt one cannot take its address.
    WexlaEditor third (*processor, fakeResources());
    EXPECT_EQ (SharedFonts::getUseCount(), 1);
    EXPECT_NE (fontOf (third).getTypefacePtr(), shared);
    EXPECT_EQ (fontOf (third).getTypefacePtr()->getName(), "Rubik");
}

TEST (EditorResourceTest, AMissingFrameIsReportedOnceAndTheWindowStillOpens)
{
    auto processor = std::make_unique<WexlaProcessor>();

    ::testing::internal::CaptureStdout();
    // The text is captured from stdout, so it must be printed exactly once, with its newline.
    WexlaEditor editor (*processor, fakeResources ({ "candycaneoff1_png" }));
    EXPECT_EQ (::testing::internal::GetCapturedStdout(), "Couldn't load image!\n");

    // Frame 1 at rest is the one shown: no cane, the background shows through.
    const auto image = render (editor);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (195 + 187, 17 + 180), colourOfPicture ("bg_png")));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (560 + 24, 272 + 15), colourOfPicture ("holdnoteon_png")));
}

TEST (EditorResourceTest, MissingPicturesLeaveTheirPlacesEmpty)
{
    auto processor = std::make_unique<WexlaProcessor>();
    // With the background and the switch's off picture missing, both places stay transparent.
    WexlaEditor editor (*processor, fakeResources ({ "bg_png", "holdnoteon_png" }));

    const auto image = render (editor);
    EXPECT_EQ (image.getPixelAt (100, 150).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (560 + 24, 272 + 15).getAlpha(), 0);
}

// Wherever a window pixel covers more than one screen pixel, every picture is drawn from its
// double-resolution twin, the cane's frames included; at one screen pixel, from the picture itself.
TEST_F (EditorTest, DrawsTheDoubleResolutionTwinsWhereTheScreenHasThePixels)
{
    for (const auto scale : { 1.0f, 1.25f, 2.0f })
    {
        const auto doubled = scale > 1.0f;
        const auto image = render (*editor, scale);
        // Maps a design point to the rendered image by scaling and truncating: at 1.25, (100, 150)
        // becomes (125, 187).
        const auto at = [&] (int x, int y) { return image.getPixelAt ((int) ((float) x * scale), (int) ((float) y * scale)); };

        // Tolerance 0, since a twin differs from its picture by only one in a channel.
        EXPECT_TRUE (nearlyEqual (at (100, 150), pictureColour (doubled ? "bg2x_png" : "bg_png"), 0)) << scale;
        EXPECT_TRUE (nearlyEqual (at (560 + 24, 272 + 15), pictureColour (doubled ? "holdnoteon2x_png" : "holdnoteon_png"), 0)) << scale;
        EXPECT_TRUE (nearlyEqual (at (10 + 22, 281 + 18), pictureColour (doubled ? "questionoff2x_png" : "questionoff_png"), 0)) << scale;
        EXPECT_TRUE (nearlyEqual (at (195 + 187, 17 + 180), colourOfFrame (false, 1, doubled), 0)) << scale;
    }
}

TEST (EditorResourceTest, AMissingTwinFallsBackToThePictureItself)
{
    auto processor = std::make_unique<WexlaProcessor>();
    // A twin's name is the picture's name with "2x" added, so these are the twins of the
    // background and of frame 1 at rest.
    WexlaEditor editor (*processor, fakeResources ({ "bg2x_png", "candycaneoff12x_png" }));

    const auto image = render (editor, 2.0f);
    // At scale 2, pixel (200, 300) is design point (100, 150).
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (200, 300), colourOfPicture ("bg_png"), 0));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (2 * (195 + 187), 2 * (17 + 180)), colourOfFrame (false, 1), 0));
}

// The zoom scales the whole window, multiplied by the host's scale; the processor keeps it for the
// saved state, and a state loaded while the window is open brings its zoom along.
TEST_F (EditorTest, TheZoomAndTheHostsScaleMultiplyAndTheZoomIsKept)
{
    // Where the design's far corner lands under the window's transform, so its size as shown.
    const auto shownSize = [this] { return juce::Point<float> (638.0f, 336.0f).transformedBy (editor->getTransform()); };
    EXPECT_EQ (shownSize(), juce::Point<float> (638.0f, 336.0f));

    editor->setZoom (1.5f);
    EXPECT_EQ (shownSize(), juce::Point<float> (957.0f, 504.0f));
    EXPECT_EQ (processor->getWindowZoom(), 1.5f);

    editor->setScaleFactor (2.0f);
    // The host's 2 multiplies the zoom's 1.5: 638 × 3 = 1914 and 336 × 3 = 1008.
    EXPECT_EQ (shownSize(), juce::Point<float> (1914.0f, 1008.0f));

    editor->setZoom (1.3f); // not on the menu
    // A zoom not offered on the menu is ignored, and the previous 1.5 stays.
    EXPECT_EQ (editor->getZoom(), 1.5f);

    // The host's scale is set back to 1, so the shown size below reflects the zoom alone.
    editor->setScaleFactor (1.0f);
    juce::MemoryBlock saved;
    processor->setWindowZoom (1.75f);
    processor->getStateInformation (saved);
    processor->setWindowZoom (1.0f);
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    // The loaded zoom reaches the open window through the message loop.
    runMessageLoop (50);
    EXPECT_EQ (editor->getZoom(), 1.75f);
    // 638 × 1.75 = 1116.5 and 336 × 1.75 = 588.
    EXPECT_EQ (shownSize(), juce::Point<float> (1116.5f, 588.0f));
    EXPECT_EQ (editor->getWidth(), 638) << "children keep the design's coordinates";

    // A new window opens at the kept zoom.
    WexlaEditor another (*processor, fakeResources());
    EXPECT_EQ (another.getZoom(), 1.75f);
}

// The right-click menu: every preset by name, then the five sizes; the current preset and size ticked.
// Choosing a preset there works as a host's choice does.
TEST_F (EditorTest, TheMenuOffersThePresetsAndFiveSizesWithTheCurrentOnesTicked)
{
    editor->setZoom (1.25f);
    processor->setCurrentProgram (2);
    juce::StringArray headers, items, ticked;
    std::function<void()> chooseLastPreset;
    const auto menu = editor->createContextMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        if (it.getItem().isSectionHeader)
        {
            headers.add (it.getItem().text);
            continue;
        }
        items.add (it.getItem().text);
        if (it.getItem().isTicked)
            ticked.add (it.getItem().text);
        // While only the first header has been passed, each item is a preset. The last assignment
        // leaves the action of the last preset.
        if (headers.size() == 1)
            chooseLastPreset = it.getItem().action;
    }

    juce::StringArray expected;
    for (int i = 0; i < Presets::count; ++i)
        expected.add (Presets::get (i).name);
    expected.addArray ({ "100 %", "125 %", "150 %", "175 %", "200 %" });
    EXPECT_EQ (headers, juce::StringArray ({ "Presets", "Window size" }));
    EXPECT_EQ (items, expected);
    EXPECT_EQ (ticked, juce::StringArray ({ Presets::get (2).name, "125 %" }));

    ASSERT_TRUE (chooseLastPreset != nullptr);
    // The item's action is called directly, as the menu would call it on a choice.
    chooseLastPreset();
    EXPECT_EQ (processor->getCurrentProgram(), Presets::count - 1);
    for (int i = 0; i < numParameters; ++i)
        EXPECT_FLOAT_EQ (processor->getParameterValue (i), Presets::get (Presets::count - 1).values[(size_t) i]) << i;
}

// The mouse on the body: a press plays the ridge under it and holds the stick until the release; a
// drag moves the stick along the ridges; presses off the ridges, or that close the help, play nothing.
class EditorHandTest : public EditorTest
{
protected:
    // One block of the processor; true if it made any sound.
    bool blockSounds()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        // An empty block counts as sounding when channel 0's peak over its 512 samples exceeds
        // 1e-4.
        return buffer.getMagnitude (0, 512) > 1.0e-4f;
    }

    void settle()
    {
        // 200 blocks are 102400 samples, about 2.3 s at 44.1 kHz, run before a press so that the
        // check after it starts from silence.
        for (int i = 0; i < 200; ++i)
            blockSounds();
    }

    juce::Point<int> overRidge (int ridge) const { return RidgeMap::pointOverRidge (ridge).toInt(); }

    // The tests multiply this by 16384 and truncate it to get the integer position that
    // RidgeMap::ridgeOf takes.
    float stick() const { return processor->getInstrument().getPositionTarget(); }
};

TEST_F (EditorHandTest, APressOnTheBodyPlaysItsRidgeAndADragMovesTheStick)
{
    settle();
    editor->mouseDown (mouseEventAt (*editor, overRidge (9)));
    EXPECT_TRUE (blockSounds());
    EXPECT_EQ (RidgeMap::ridgeOf ((int) (stick() * 16384.0f)), 9);
    EXPECT_TRUE (processor->getInstrument().isHandDown());

    editor->mouseDrag (mouseEventAt (*editor, overRidge (20)));
    blockSounds();
    EXPECT_EQ (RidgeMap::ridgeOf ((int) (stick() * 16384.0f)), 20);

    // Off the body the stick waits where the pointer left the ridges.
    editor->mouseDrag (mouseEventAt (*editor, { 600, 40 }));
    blockSounds();
    EXPECT_EQ (RidgeMap::ridgeOf ((int) (stick() * 16384.0f)), 20);

    // Releasing off the body still lifts the hand.
    editor->mouseUp (mouseEventAt (*editor, { 600, 40 }));
    blockSounds();
    EXPECT_FALSE (processor->getInstrument().isHandDown());
}

TEST_F (EditorHandTest, PressesOffTheRidgesOrThatCloseTheHelpPlayNothing)
{
    const struct
    {
        const char* what;
        juce::Point<int> where;
        bool helpShown;
    } cases[] = {
        { "the sky", { 400, 40 } },
        { "the snow over the logo", { 100, 40 } },
        { "a ridge, closing the help", overRidge (12), true },
    };

    for (const auto& c : cases)
    {
        settle();
        if (c.helpShown)
            click (*helpButton);
        ASSERT_EQ (editor->isHelpVisible(), c.helpShown);

        editor->mouseDown (mouseEventAt (*editor, c.where));
        editor->mouseUp (mouseEventAt (*editor, c.where));
        EXPECT_FALSE (blockSounds()) << c.what;
        EXPECT_FALSE (editor->isHelpVisible()) << c.what;
    }
}

// Zoomed and scaled, the window's events arrive in the design's coordinates: the same ridge plays.
TEST_F (EditorHandTest, TheRidgeUnderThePointerIsTheSameAtEveryZoom)
{
    // The window is zoomed and scaled, but the points given are still in the design's coordinates.
    editor->setZoom (2.0f);
    editor->setScaleFactor (1.5f);
    settle();
    editor->mouseDown (mouseEventAt (*editor, overRidge (30)));
    EXPECT_TRUE (blockSounds());
    EXPECT_EQ (RidgeMap::ridgeOf ((int) (stick() * 16384.0f)), 30);
    editor->mouseUp (mouseEventAt (*editor, overRidge (30)));
}

TEST_F (EditorHandTest, ArrowKeysMoveTheStickARidgeAndTheSpaceBarSwitchesHoldNote)
{
    // A press and release over ridge 5 sets the stick there before any key is pressed.
    editor->mouseDown (mouseEventAt (*editor, overRidge (5)));
    editor->mouseUp (mouseEventAt (*editor, overRidge (5)));
    blockSounds();

    const struct
    {
        int key;
        int ridge;
    } presses[] = { { juce::KeyPress::rightKey, 6 }, { juce::KeyPress::upKey, 7 }, { juce::KeyPress::leftKey, 6 },
                    { juce::KeyPress::downKey, 5 } };
    for (const auto& p : presses)
    {
        EXPECT_TRUE (editor->keyPressed (juce::KeyPress (p.key)));
        blockSounds();
        EXPECT_EQ (RidgeMap::ridgeOf ((int) (stick() * 16384.0f)), p.ridge) << p.key;
    }

    // Faster than the audio: two presses before a block still move two ridges.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    editor->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    blockSounds();
    EXPECT_EQ (RidgeMap::ridgeOf ((int) (stick() * 16384.0f)), 7);

    ParameterLog log;
    holdNote().addListener (&log);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    holdNote().removeListener (&log);
    EXPECT_EQ (log.events, juce::StringArray ({ "begin", "value 1", "end" }));
    EXPECT_TRUE (holdSwitch->getToggleState());

    // An unhandled key returns false, so the host gets it.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('a'))) << "other keys are left to the host";
}
} // namespace
