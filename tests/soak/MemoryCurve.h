#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

// The soak's resident memory over time: sampled from /proc, written as CSV and drawn as a small plot.
class MemoryCurve
{
public:
    struct Sample
    {
        double seconds;
        double megabytes;
        bool editorOpen;
    };

    // The process's resident set in megabytes (0 where /proc is not there).
    static double residentMegabytes();

    void add (double seconds, bool editorOpen) { samples.push_back ({ seconds, residentMegabytes(), editorOpen }); }
    const std::vector<Sample>& getSamples() const noexcept { return samples; }

    void writeCsv (const juce::File& file) const;

    // The curve over time, the samples with the editor open in another colour, the end of the
    // warm-up as a vertical line.
    juce::Image plot (double warmUpSeconds, const juce::String& title) const;

private:
    std::vector<Sample> samples;
};
