/*
 * Turns the pixels grabbed from a hosted editor's window into a JUCE image and saves any image as
 * a PNG file.
 */
#include "EditorSnapshot.h"

#include "HostError.h"
#include "HostedEditor.h"

namespace EditorSnapshot
{
juce::Image capture (juce::AudioPluginInstance& instance, int settleMilliseconds, double hostScale)
{
    WindowGrab::Pixels pixels;
    bool drawn = false;
    HostedEditor::openDrawn (instance, hostScale, settleMilliseconds, pixels, drawn);

    // The grabbed pixels run row by row, so the pixel at (x, y) sits at y * width + x; in a 4 x 3
    // window, (1, 2) is entry 9.
    juce::Image image (juce::Image::ARGB, pixels.width, pixels.height, false);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            bitmap.setPixelColour (x, y, juce::Colour (pixels.argb[(size_t) y * (size_t) pixels.width + (size_t) x]));

    return image;
}

void writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream writes on at the end of an existing file, so the old file goes first or a
    // smaller picture would leave stale bytes behind it.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        throw HostError ("cannot write PNG file: " + file.getFullPathName());
}
} // namespace EditorSnapshot
