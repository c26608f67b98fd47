/*
 * Reads a wait-suppressions file into two sets. A plain line names a function, with its reason
 * after "#". A line "through NAME" marks NAME as a wrapper. owner() skips wrapper frames to find a
 * stack's first other function, and reasonFor() gives that function's reason.
 */
#include "WaitSuppressions.h"

#include <stdexcept>

WaitSuppressions WaitSuppressions::read (const juce::File& file)
{
    // No file given means nothing is suppressed.
    if (file == juce::File())
        return {};

    if (! file.existsAsFile())
        throw std::runtime_error ("no such file: " + file.getFullPathName().toStdString());

    juce::StringArray lines;
    file.readLines (lines);
    return parse (lines);
}

WaitSuppressions WaitSuppressions::parse (const juce::StringArray& lines)
{
    WaitSuppressions suppressions;
    for (const auto& line : lines)
    {
        // A line that starts with "#" has an empty name and is skipped.
        const auto function = line.upToFirstOccurrenceOf ("#", false, false).trim();
        const auto why = line.fromFirstOccurrenceOf ("#", false, false).trim();
        if (function.startsWith ("through "))
            suppressions.wrappers.insert (function.fromFirstOccurrenceOf ("through ", false, false).trim());
        else if (function.isNotEmpty())
            suppressions.reasons[function] = why;
    }
    return suppressions;
}

juce::String WaitSuppressions::owner (const juce::StringArray& functions) const
{
    for (const auto& function : functions)
        if (wrappers.count (function) == 0)
            return function;

    // An empty stack, or one made only of wrappers, has no owner.
    return {};
}

const juce::String* WaitSuppressions::reasonFor (const juce::String& function) const
{
    const auto found = reasons.find (function);
    return found != reasons.end() ? &found->second : nullptr;
}
