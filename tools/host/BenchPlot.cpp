/*
 * Draws block processing times as an image, with one lane per run under a shared title and seconds
 * axis. draw sizes the image from the number of runs, finds the longest run's duration, and gets
 * one scale top from scaleTop that all lanes share. Each lane is then drawn by drawLane. Times are
 * shown as a percent of the block's duration, from BenchStatistics' summary. The x axis maps
 * seconds to pixels the same way in every lane, so shorter runs end early.
 */
#include "BenchPlot.h"

#include <cmath>

#include "BenchStatistics.h"

namespace BenchPlot
{
namespace
{
const juce::Colour background { 0xff15161a };
const juce::Colour gridColour { 0xff34363d };
const juce::Colour textColour { 0xffb8bac2 };
const juce::Colour longestColour { 0xff6fc3df };
const juce::Colour shortestColour { 0xff2f6f86 };
const juce::Colour meanColour { 0xfff0f0f0 };
const juce::Colour percentileColour { 0xffe0a04a };
const juce::Colour clippedColour { 0xffe0787a };

constexpr int titleHeight = 26;
constexpr int axisHeight = 22;
constexpr int leftMargin = 56;
constexpr int rightMargin = 12;

// The smallest round number (a few steps per power of ten) that is at least value.
double niceCeiling (double value)
{
    // The power of ten comes from log10 of the value; clamping to 1e-6 keeps zero or negative
    // input finite. For 37 the power is 10, and 4.0 × 10 = 40 is the first step to reach it.
    const auto power = std::pow (10.0, std::floor (std::log10 (juce::jmax (value, 1.0e-6))));
    for (const auto step : { 1.0, 1.2, 1.6, 2.0, 2.4, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0 })
        if (step * power >= value)
            return step * power;
    return 10.0 * power;
}

// The top of the shared scale: the longest block, unless a few blocks tower over every 99th
// percentile; those are then clipped and marked.
double scaleTop (const std::vector<const BenchRun*>& runs)
{
    double longest = 0.0, percentile = 0.0;
    for (const auto* run : runs)
    {
        const auto summary = BenchStatistics::summarise (*run);
        longest = juce::jmax (longest, summary.percentOfBlock (summary.longestMicroseconds));
        percentile = juce::jmax (percentile, summary.percentOfBlock (summary.percentile99Microseconds));
    }

    // The scale clips only when the longest block exceeds three times the highest 99th percentile,
    // keeps 20 % headroom above that percentile, and never goes below 0.1 %. With a percentile of
    // 5 and a longest of 40, the top is max(15, 6, 0.1) = 15, which rounds up to 16, so the 40 %
    // blocks are clipped.
    return niceCeiling (juce::jmax (juce::jmin (longest, 3.0 * percentile), 1.2 * percentile, 0.1));
}

void dashedLevel (juce::Graphics& g, juce::Rectangle<int> area, float y, juce::Colour colour)
{
    g.setColour (colour);
    const float dashes[] = { 6.0f, 4.0f };
    g.drawDashedLine ({ (float) area.getX(), y, (float) area.getRight(), y }, dashes, 2, 1.0f);
}

void drawLane (juce::Graphics& g, const BenchRun& run, juce::Rectangle<int> area, double top, double longestSeconds)
{
    const auto summary = BenchStatistics::summarise (run);
    // Puts 0 at the lane's bottom edge; values above top are pinned to its top edge.
    const auto yOf = [&] (double percent)
    { return (float) area.getBottom() - (float) (juce::jmin (percent, top) / top) * (float) area.getHeight(); };

    // The scale: four steps, labelled in percent of the block's duration.
    g.setFont (11.0f);
    for (int step = 0; step <= 4; ++step)
    {
        const auto percent = top * step / 4.0;
        const auto y = yOf (percent);
        g.setColour (gridColour);
        g.drawHorizontalLine ((int) y, (float) area.getX(), (float) area.getRight());
        g.setColour (textColour);
        // Labels of 10 % or more, and the zero label, are whole numbers; the rest keep one
        // decimal. A top of 2 gives 0, 0.5, 1.0, 1.5 and 2.0.
        const auto label = percent >= 10.0 || step == 0 ? juce::String (juce::roundToInt (percent)) : juce::String (percent, 1);
        g.drawText (label + " %", 0, (int) y - 7, leftMargin - 6, 14, juce::Justification::right);
    }

    const auto blockSeconds = run.blockSize / run.sampleRate;
    const auto blocks = (int) run.microseconds.size();
    // Every lane spreads the longest run's duration across its width, so the blocks of a shorter
    // run end before the right edge. For example, 7500 blocks across 1000 pixels give 7.5 blocks
    // per column.
    const auto blocksPerPixel = longestSeconds / blockSeconds / area.getWidth();

    for (int x = 0; x < area.getWidth(); ++x)
    {
        const auto first = (int) std::floor (x * blocksPerPixel);
        // Each column covers at least one block, even when a block is wider than a pixel, and
        // never reads past the run's last block.
        const auto last = juce::jmin (blocks, juce::jmax (first + 1, (int) std::floor ((x + 1) * blocksPerPixel)));
        double longest = -1.0, shortest = 1.0e300;
        for (int block = first; block < last; ++block)
        {
            const auto percent = summary.percentOfBlock (run.microseconds[(size_t) block]);
            longest = juce::jmax (longest, percent);
            shortest = juce::jmin (shortest, percent);
        }

        // longest stays at -1 only for columns beyond the run's last block.
        if (longest < 0.0)
            continue;

        const auto px = (float) (area.getX() + x);
        g.setColour (longestColour);
        g.drawVerticalLine ((int) px, yOf (longest), (float) area.getBottom());
        // The shortest bar is drawn over the longest, so each column shows both its floor and its
        // peak.
        g.setColour (shortestColour);
        g.drawVerticalLine ((int) px, yOf (shortest), (float) area.getBottom());

        // A short mark at the lane's top flags columns whose longest block is above the scale.
        if (longest > top)
        {
            g.setColour (clippedColour);
            g.fillRect (px, (float) area.getY(), 1.0f, 4.0f);
        }
    }

    dashedLevel (g, area, yOf (summary.percentOfBlock (summary.meanMicroseconds)), meanColour);
    dashedLevel (g, area, yOf (summary.percentOfBlock (summary.percentile99Microseconds)), percentileColour);

    g.setFont (13.0f);
    g.setColour (meanColour);
    g.drawText (run.label + ":  mean " + juce::String (summary.percentOfBlock (summary.meanMicroseconds), 2) + " %,  99th percentile "
                    + juce::String (summary.percentOfBlock (summary.percentile99Microseconds), 2) + " %,  longest "
                    + juce::String (summary.percentOfBlock (summary.longestMicroseconds), 1) + " %,  "
                    + juce::String (summary.realTime, 1) + juce::String::fromUTF8 (" × real time"),
                area.getX(), area.getY() - 22, area.getWidth(), 16, juce::Justification::left);
}
} // namespace

juce::Image draw (const std::vector<const BenchRun*>& runs, int width, int laneHeight)
{
    // An empty list still produces a blank image one lane tall.
    const auto lanes = juce::jmax (1, (int) runs.size());
    const auto height = titleHeight + lanes * laneHeight + axisHeight;

    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);

    if (runs.empty())
        return image;

    const auto& first = *runs.front();
    g.setColour (textColour);
    g.setFont (14.0f);
    // The title takes scene, block size and rate from the first run only, so callers pass runs of
    // one scene and block size.
    g.drawText ("Time in processBlock of each block, in percent of the block's duration: " + BenchScenes::name (first.scene) + " scene, "
                    + juce::String (first.blockSize) + "-sample blocks at " + juce::String (first.sampleRate, 0) + " Hz",
                leftMargin, 4, width - leftMargin - rightMargin, 18, juce::Justification::left);

    double longestSeconds = 0.0;
    for (const auto* run : runs)
        longestSeconds = juce::jmax (longestSeconds, (double) run->microseconds.size() * run->blockSize / run->sampleRate);

    const auto top = scaleTop (runs);
    auto plot = juce::Rectangle<int> (leftMargin, titleHeight, width - leftMargin - rightMargin, lanes * laneHeight);
    for (const auto* run : runs)
        drawLane (g, *run, plot.removeFromTop (laneHeight).withTrimmedTop (24).withTrimmedBottom (8), top, longestSeconds);

    // Seconds along the bottom, ticks at a readable spacing.
    const auto step = niceCeiling (longestSeconds / 10.0);
    g.setFont (12.0f);
    // The small tolerance lets the last tick land on longestSeconds despite rounding in the
    // repeated sum.
    for (double s = 0.0; s <= longestSeconds + 1.0e-9; s += step)
    {
        const auto x = leftMargin + (int) (s / longestSeconds * (width - leftMargin - rightMargin));
        g.setColour (textColour);
        g.drawText ((step < 1.0 ? juce::String (s, 1) : juce::String (juce::roundToInt (s))) + " s", x - 20, height - axisHeight + 4, 40, 14, juce::Justification::centred);
    }

    return image;
}
} // namespace BenchPlot
