/*
 * Renders every picture the plugin window uses, writes each as a PNG into a resources directory,
 * and can also compose a contact sheet of them into a docs directory. render builds one list of
 * named pictures, with each 1× picture followed by its 2× twin. writeAll writes that list first.
 * It then reuses the same list for the sheet, sorting the 1× pictures into ContactSheet's window
 * slots by their names. The name strings are therefore the only link between render and writeAll:
 * renaming a picture in one place but not the other leaves its slot on the sheet unfilled.
 */
#include "ArtworkSet.h"

#include "CaneFrames.h"
#include "ContactSheet.h"
#include "Controls.h"
#include "Logo.h"
#include "Scene.h"
#include "editor/ScraperGeometry.h"

namespace wexla::artwork
{

std::vector<ArtworkSet::Picture> ArtworkSet::render()
{
    const Logo logo;
    const Scene scene (logo);
    std::vector<Picture> pictures;

    // The bool picks double resolution throughout, so every base name gets a twin whose name ends
    // in "2x". writeAll relies on that suffix to skip the twins.
    pictures.push_back ({ "bg", scene.render (false) });
    pictures.push_back ({ "bg2x", scene.render (true) });
    pictures.push_back ({ "helptext", Controls::helpText (false) });
    pictures.push_back ({ "helptext2x", Controls::helpText (true) });
    pictures.push_back ({ "questionoff", Controls::helpButton (false) });
    pictures.push_back ({ "questionoff2x", Controls::helpButton (true) });
    // The editor shows "holdnoteoff" while Hold Note is on, so that one shows the switch on.
    pictures.push_back ({ "holdnoteoff", Controls::holdSwitch (true, false) });
    pictures.push_back ({ "holdnoteoff2x", Controls::holdSwitch (true, true) });
    pictures.push_back ({ "holdnoteon", Controls::holdSwitch (false, false) });
    pictures.push_back ({ "holdnoteon2x", Controls::holdSwitch (false, true) });

    // Frames count from 1 up to and including frameCount. For each frame the idle pair comes
    // before the playing pair, e.g. frame 3 yields candycaneoff3, candycaneoff32x, candycaneon3,
    // candycaneon32x. Each set's 1× frames therefore arrive in frame order.
    for (int frame = 1; frame <= ScraperGeometry::frameCount; ++frame)
    {
        for (const auto playing : { false, true })
        {
            const auto name = (playing ? "candycaneon" : "candycaneoff") + juce::String (frame);
            pictures.push_back ({ name, CaneFrames::render (frame, playing, false) });
            pictures.push_back ({ name + "2x", CaneFrames::render (frame, playing, true) });
        }
    }

    // The snow mask is rendered once with no 2× twin. writeAll writes it but gives it no place on
    // the sheet.
    pictures.push_back ({ "snowmask", Logo::renderSnowMask() });
    return pictures;
}

juce::MemoryBlock ArtworkSet::encodePng (const juce::Image& image)
{
    // Encoding into memory lets the caller hand the whole file to a single replaceWithData call.
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

juce::Result ArtworkSet::writeAll (const juce::File& resourcesDirectory, const juce::File& docsDirectory)
{
    // The directory check runs before any rendering, so nothing is drawn when the target cannot be
    // made.
    if (! resourcesDirectory.createDirectory())
        return juce::Result::fail ("Cannot create " + resourcesDirectory.getFullPathName());

    // Everything is rendered once here; the sheet below reuses these same images rather than
    // drawing them again.
    const auto pictures = render();

    for (const auto& picture : pictures)
    {
        const auto file = resourcesDirectory.getChildFile (picture.name + ".png");
        const auto bytes = encodePng (picture.image);

        // The first failed write ends the run, and pictures written before it stay on disk.
        if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
            return juce::Result::fail ("Cannot write " + file.getFullPathName());
    }

    // A default-constructed File asks for no contact sheet, so the run ends after the resources.
    if (docsDirectory == juce::File())
        return juce::Result::ok();

    ContactSheet::WindowPictures window;

    for (const auto& picture : pictures)
    {
        // The sheet shows the 1× pictures, as the window draws them at its own size.
        if (picture.name.endsWith ("2x"))
            continue;

        // holdnoteoff fills switchOn and holdnoteon fills switchOff, matching the swapped naming
        // in render. Because frames arrive in order, index i of each frame vector holds frame i +
        // 1.
        if (picture.name == "bg")
            window.background = picture.image;
        else if (picture.name == "helptext")
            window.helpText = picture.image;
        else if (picture.name == "questionoff")
            window.helpButton = picture.image;
        else if (picture.name == "holdnoteoff")
            window.switchOn = picture.image;
        else if (picture.name == "holdnoteon")
            window.switchOff = picture.image;
        else if (picture.name.startsWith ("candycaneoff"))
            window.idleFrames.push_back (picture.image);
        else if (picture.name.startsWith ("candycaneon"))
            window.playingFrames.push_back (picture.image);
    }

    const auto sheet = ContactSheet::render (window);
    const auto sheetFile = docsDirectory.getChildFile (contactSheetName);
    const auto bytes = encodePng (sheet);

    // The docs directory is created only after the sheet has been rendered. A failure to create it
    // and a failure to write the file give the same message, naming the sheet file.
    if (! docsDirectory.createDirectory() || ! sheetFile.replaceWithData (bytes.getData(), bytes.getSize()))
        return juce::Result::fail ("Cannot write " + sheetFile.getFullPathName());

    return juce::Result::ok();
}

} // namespace wexla::artwork
