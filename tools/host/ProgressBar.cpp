/*
 * Draws a text progress bar on a terminal stream, redrawing the same line after a carriage return
 * whenever the whole percentage changes. If the bar was ever drawn, the destructor ends that line
 * with a newline.
 */
#include "ProgressBar.h"

#include <ostream>

namespace
{
constexpr juce::uint32 delayMilliseconds = 1000;
constexpr int barWidth = 40;
} // namespace

ProgressBar::ProgressBar (std::ostream& output, bool streamIsTerminal, const juce::String& text)
    : stream (output), label (text), enabled (streamIsTerminal), startTime (juce::Time::getMillisecondCounter())
{
}

ProgressBar::~ProgressBar()
{
    if (shown)
        stream << "\n" << std::flush;
}

void ProgressBar::update (double fractionDone)
{
    // Nothing is drawn on a non-terminal stream or within the first second; the unsigned
    // subtraction still gives the elapsed time across a wrap of the millisecond counter.
    if (! enabled || juce::Time::getMillisecondCounter() - startTime < delayMilliseconds)
        return;

    // Fractions are truncated and clamped: 0.457 gives 45 and 1.3 gives 100.
    const auto percent = juce::jlimit (0, 100, (int) (fractionDone * 100.0));
    if (percent == lastPercent)
        return;

    lastPercent = percent;
    shown = true;

    // At 45 % of 40 columns, 18 "#" and 22 "." are drawn.
    const auto filled = percent * barWidth / 100;
    stream << "\r" << label << " [" << juce::String::repeatedString ("#", filled) << juce::String::repeatedString (".", barWidth - filled)
           << "] " << percent << "%" << std::flush;
}
