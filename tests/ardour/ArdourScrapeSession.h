#pragma once

#include <map>

#include <juce_audio_basics/juce_audio_basics.h>

#include "ArdourHeadless.h"
#include "ScrapeTake.h"

// One round of Wexla in Ardour for one plug-in format, as a new user would go: Ardour scans the
// bundle; a new session gets a MIDI track playing Wexla, the take in a MIDI region and the
// parameters set through Ardour, and is saved; the saved session is exported; Ardour reloads it
// and saves it again as the snapshot "reloaded", which is exported in its turn. Everything lives in
// scratch/<format>.
struct ArdourScrapeSession
{
    // Non-default values for all four, with the room off so that every click stands alone.
    static const std::map<juce::String, float>& parameterValues();

    static constexpr const char* reloadedSnapshot = "reloaded";

    juce::String format; // "VST3" or "LV2"
    ScrapeTake take;

    juce::String failure;    // the first step that went wrong, with its output
    juce::StringArray steps; // what each step took, for the record
    juce::String createOutput, reloadOutput;
    juce::AudioBuffer<float> savedExport, reloadedExport;
    juce::File sessionFolder;

    static ArdourScrapeSession run (const juce::String& format, const juce::File& scratch, const juce::File& bundles,
                                    const juce::File& scripts);

    // The lines Ardour's Lua scripts printed that start with the word given, split at "|".
    std::vector<juce::StringArray> printed (const juce::String& output, const juce::String& first) const;
};
