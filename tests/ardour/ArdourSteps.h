#pragma once

#include <functional>

#include <juce_audio_basics/juce_audio_basics.h>

#include "ArdourHeadless.h"

// The steps of one round in Ardour: each runs again from the same files when Ardour crashed, hung or
// handed back a flawed result as a success (Ardour 7.3's headless programs now and then do, even with
// its own instruments, more often on a busy machine: a script ended before its last line, an empty
// export, an export with a few garbage samples); one that fails cleanly (a failed assertion in a
// script) is not. The first failure is kept with its output, and what every step took, for the record.
class ArdourSteps
{
public:
    static constexpr int stepSeconds = 45; // a step takes a few seconds; one that hangs is ended

    explicit ArdourSteps (ArdourHeadless& headless) : ardour (headless) {}

    // What is wrong with a run that exited cleanly, or an empty string when nothing is.
    using Flaw = std::function<juce::String (const ArdourHeadless::Run&)>;

    // Runs attempt (after emptying resetFolder each time) and returns its output, or an empty string
    // when it failed; later steps still run but the first failure stays.
    juce::String step (const juce::String& what, const juce::File& resetFolder, const std::function<ArdourHeadless::Run()>& attempt,
                       const Flaw& flaw = {});

    // A script's step: it must print the line "saved" (after saving its session) to count.
    juce::String saving (const juce::String& what, const juce::File& resetFolder, const std::function<ArdourHeadless::Run()>& attempt);

    // An export's step: the file it writes must hold audio, every sample finite and within ±16 (a
    // level no plug-in's output reaches), to count. Returns the audio, or nothing when it failed.
    juce::AudioBuffer<float> exportTo (const juce::String& what, const juce::File& wav, const std::function<ArdourHeadless::Run()>& attempt);

    // Ardour lists a VST3 plug-in once its own scanner has described the bundle in its cache.
    void scanIfVst3 (const juce::String& format, const juce::File& bundles);

    juce::String failure;
    juce::StringArray record;

private:
    ArdourHeadless& ardour;
};

juce::AudioBuffer<float> readWav (const juce::File& file);

// A Lua string literal.
juce::String luaString (const juce::String& text);
