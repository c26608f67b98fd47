#pragma once

#include <juce_core/juce_core.h>

// Debian's Ardour 7 without a window: its Lua session interpreter, its session exporter and its
// VST3 scanner. Every run gets a home, configuration and cache folder inside the scratch folder,
// sees only the plug-in folders given here, and is ended when its time is up.
class ArdourHeadless
{
public:
    struct Run
    {
        int exitCode = -1;
        bool timedOut = false;
        double seconds = 0.0;
        juce::String output; // standard output and error together

        bool succeeded() const { return exitCode == 0 && ! timedOut; }
        juce::String describe (const juce::String& what) const;
    };

    ArdourHeadless (const juce::File& scratchFolder, const juce::File& vst3Folder, const juce::File& lv2Folder);

    // Why Ardour cannot run here, or an empty string when its programs are installed.
    static juce::String whyUnavailable();

    juce::File getHome() const { return scratch.getChildFile ("home"); }
    juce::File getConfigFolder() const { return getHome().getChildFile (".config/ardour7"); }
    juce::File getCacheFolder() const { return getHome().getChildFile (".cache/ardour7"); }

    Run lua (const juce::File& script, const juce::StringArray& arguments, int timeoutSeconds);
    Run exportSession (const juce::File& sessionFolder, const juce::String& snapshot, const juce::File& wavFile, int timeoutSeconds);
    Run scanVst3 (const juce::File& bundle, int timeoutSeconds);

private:
    Run run (const juce::StringArray& command, int timeoutSeconds) const;

    juce::File scratch, vst3, lv2;
};
