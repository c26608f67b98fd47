#pragma once

#include <map>
#include <set>

#include <juce_core/juce_core.h>

// The waits on the audio thread that the soak does not hold against the plug-in, read from a file:
// lines "function # why" name framework functions that may wait there, and why; lines
// "through function # why" name the framework's lock wrappers, whose waits belong to the function
// that called them. Each names the whole function, as addr2line prints it.
class WaitSuppressions
{
public:
    static WaitSuppressions read (const juce::File& file); // none for an unset file; throws if it is missing
    static WaitSuppressions parse (const juce::StringArray& lines);

    // The function a wait belongs to, given its stack's functions innermost first: the first that is
    // not a lock wrapper (empty if the stack is).
    juce::String owner (const juce::StringArray& functions) const;

    // Why a wait in this function is the framework's, or nullptr if it is not suppressed.
    const juce::String* reasonFor (const juce::String& function) const;

private:
    std::map<juce::String, juce::String> reasons;
    std::set<juce::String> wrappers;
};
