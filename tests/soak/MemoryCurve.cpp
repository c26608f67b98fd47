/*
 * Reads this process's resident memory from /proc and turns the recorded samples, each a time, a
 * size in megabytes and whether the editor was open, into a CSV table or a plotted image with axis
 * labels and a warm-up marker.
 */
#include "MemoryCurve.h"

#include <unistd.h>

double MemoryCurve::residentMegabytes()
{
    const auto statm = juce::File ("/proc/self/statm").loadFileAsString();
    // The second field of statm is the resident size in pages; with 4096-byte pages, 25600 pages
    // give 100 MB.
    const auto pages = juce::StringArray::fromTokens (statm, " ", "")[1].getLargeIntValue();
    return (double) pages * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

void MemoryCurve::writeCsv (const juce::File& file) const
{
    juce::String text ("seconds,resident_mb,editor_open\n");
    // One row per sample: seconds to one decimal, megabytes to three, and 1 or 0 for the editor.
    for (const auto& s : samples)
        text << juce::String (s.seconds, 1) << "," << juce::String (s.megabytes, 3) << "," << (s.editorOpen ? 1 : 0) << "\n";
    file.replaceWithText (text);
}

juce::Image MemoryCurve::plot (double warmUpSeconds, const juce::String& title) const
{
    constexpr int width = 640, height = 280;
    const juce::Rectangle<float> area (56.0f, 30.0f, width - 72.0f, height - 64.0f);

    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.setFont (13.0f);
    g.drawText (title, 0, 6, width, 18, juce::Justification::centred);

    // With no samples the image holds only the title.
    if (samples.empty())
        return image;

    auto lowest = samples.front().megabytes, highest = lowest;
    for (const auto& s : samples)
    {
        lowest = juce::jmin (lowest, s.megabytes);
        highest = juce::jmax (highest, s.megabytes);
    }
    // The range gets at least a megabyte of room on each side and spans at least 4 MB: samples
    // from 100.3 to 100.8 give 99 to 103.
    lowest = std::floor (lowest - 1.0);
    highest = std::ceil (juce::jmax (highest + 1.0, lowest + 4.0));
    // At least one second, so a single sample at time zero does not divide by zero.
    const auto duration = juce::jmax (1.0, samples.back().seconds);

    const auto x = [&] (double seconds) { return area.getX() + (float) (seconds / duration) * area.getWidth(); };
    const auto y = [&] (double mb) { return area.getBottom() - (float) ((mb - lowest) / (highest - lowest)) * area.getHeight(); };

    g.setColour (juce::Colours::grey);
    g.drawRect (area);
    g.setFont (11.0f);
    // Five labels on each axis, at the quarters of the range.
    for (int i = 0; i <= 4; ++i)
    {
        const auto mb = lowest + (highest - lowest) * i / 4.0;
        g.drawText (juce::String (mb, 1) + " MB", 0, (int) y (mb) - 7, 52, 14, juce::Justification::centredRight);
        const auto seconds = duration * i / 4.0;
        g.drawText (juce::String (seconds, 0) + " s", (int) x (seconds) - 30, (int) area.getBottom() + 4, 60, 14,
                    juce::Justification::centred);
    }
    g.drawText ("resident memory; red: editor open; dashed: end of warm-up", 0, height - 18, width, 14,
                juce::Justification::centred);

    const float dashes[] { 4.0f, 4.0f };
    g.drawDashedLine ({ x (warmUpSeconds), area.getY(), x (warmUpSeconds), area.getBottom() }, dashes, 2);

    // Each segment takes the colour of its later sample, so a segment is red when the editor was
    // open at its end.
    for (size_t i = 1; i < samples.size(); ++i)
    {
        const auto& a = samples[i - 1];
        const auto& b = samples[i];
        g.setColour (b.editorOpen ? juce::Colours::red : juce::Colours::darkblue);
        g.drawLine (x (a.seconds), y (a.megabytes), x (b.seconds), y (b.megabytes), 1.5f);
    }

    return image;
}
