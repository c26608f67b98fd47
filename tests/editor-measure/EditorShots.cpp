// Pictures of the editor in every state it can show, rendered in the process (no display needed),
// and a pixel-by-pixel comparison of two sets of them: the check that a change to how the window
// draws leaves what it shows alone.
//
//   wexla_editor_shots DIR                  writes DIR/<state>.png
//   wexla_editor_shots --compare A B [x y w h]
//       compares every PNG of folder A with the one of the same name in B, or two PNG files;
//       pixels inside the optional rectangle (e.g. the snow's area in screen grabs) are skipped.
//       Exit status 0 when every pair is identical.
//
// The first editor of a process always starts with the same snowfall, so the "window" picture
// includes the snow; every other state hides the snow to show what lies beneath it.

#include <cstdio>
#include <cstdlib>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/CaneView.h"
#include "editor/PictureButton.h"
#include "editor/Snow.h"
#include "editor/WexlaEditor.h"
#include "plugin/WexlaProcessor.h"

using namespace wexla;

namespace
{
template <typename ChildType>
ChildType& child (juce::Component& parent)
{
    for (auto* component : parent.getChildren())
        if (auto* found = dynamic_cast<ChildType*> (component))
            return *found;

    std::fprintf (stderr, "the editor has no such child\n");
    std::exit (1);
}

void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
        std::exit (1);
    }
}

int writeShots (const juce::File& folder)
{
    folder.createDirectory();
    WexlaProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    // Off screen the window only ticks when told to.
    auto& window = dynamic_cast<WexlaEditor&> (*editor);

    const auto shoot = [&] (const juce::String& name)
    {
        writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), folder.getChildFile (name + ".png"));
    };

    shoot ("window");
    child<Snow> (*editor).setVisible (false);
    shoot ("window-without-snow");

    auto& helpButton = child<PictureButton> (*editor);
    const auto onHelpButton = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
                                                juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &helpButton, &helpButton,
                                                juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1, false);
    helpButton.mouseDown (onHelpButton);
    shoot ("help-button-held");
    helpButton.mouseUp (onHelpButton);
    shoot ("help");
    helpButton.mouseDown (onHelpButton);
    helpButton.mouseUp (onHelpButton);

    processor.getParameters()[holdNoteParameter]->setValue (1.0f);
    window.tick();
    shoot ("hold-note-on");
    processor.getParameters()[holdNoteParameter]->setValue (0.0f);
    window.tick();

    auto& view = child<CaneView> (*editor);
    for (const auto playing : { false, true })
    {
        for (int frame = 0; frame < CaneView::frameCount; ++frame)
        {
            const auto position = ((float) frame + 0.5f) / (float) CaneView::frameCount;
            view.setPositionSource ([position] { return position; });
            view.update (playing);
            shoot (juce::String (playing ? "cane-playing-" : "cane-resting-") + juce::String (frame + 1).paddedLeft ('0', 2));
        }
    }

    return 0;
}

// The number of pixels that differ, outside the skipped rectangle; -1 when the sizes differ or a
// file is not a picture.
long countDifferences (const juce::File& a, const juce::File& b, juce::Rectangle<int> skipped)
{
    const auto first = juce::ImageFileFormat::loadFrom (a);
    const auto second = juce::ImageFileFormat::loadFrom (b);
    if (! first.isValid() || ! second.isValid() || first.getBounds() != second.getBounds())
        return -1;

    long differences = 0;
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            if (! skipped.contains (x, y) && first.getPixelAt (x, y) != second.getPixelAt (x, y))
                ++differences;

    return differences;
}

int compare (const juce::File& a, const juce::File& b, juce::Rectangle<int> skipped)
{
    juce::Array<juce::File> pictures;
    if (a.isDirectory())
        pictures = a.findChildFiles (juce::File::findFiles, false, "*.png");
    else
        pictures.add (a);

    pictures.sort();
    int unequal = 0;
    for (const auto& picture : pictures)
    {
        const auto other = b.isDirectory() ? b.getChildFile (picture.getFileName()) : b;
        const auto differences = countDifferences (picture, other, skipped);
        std::printf ("%-28s %s\n", picture.getFileName().toRawUTF8(),
                     differences == 0 ? "identical" : differences < 0 ? "missing or of another size"
                                                                       : (juce::String (differences) + " pixels differ").toRawUTF8());
        unequal += differences != 0 ? 1 : 0;
    }

    std::printf ("%d pictures compared, %d differ\n", pictures.size(), unequal);
    return pictures.isEmpty() || unequal != 0 ? 1 : 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (argc == 2)
        return writeShots (cwd.getChildFile (argv[1]));

    if ((argc == 4 || argc == 8) && juce::String (argv[1]) == "--compare")
    {
        const auto skipped = argc == 8 ? juce::Rectangle<int> (std::atoi (argv[4]), std::atoi (argv[5]), std::atoi (argv[6]), std::atoi (argv[7]))
                                       : juce::Rectangle<int>();
        return compare (cwd.getChildFile (argv[2]), cwd.getChildFile (argv[3]), skipped);
    }

    std::fprintf (stderr, "usage: wexla_editor_shots DIR | --compare A B [x y w h]\n");
    return 2;
}
