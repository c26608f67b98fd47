#pragma once

#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

#include "BenchOptions.h"
#include "SongTransport.h"
#include "WindowScript.h"

// One invocation of the tool, as parsed from its arguments.
struct HostCommand
{
    enum class Kind
    {
        help,
        info,
        render,
        shot,
        midi,
        midnam,
        bench,
        playWindow
    };

    Kind kind = Kind::help;
    juce::File bundle;
    juce::File midiFile;
    juce::String gesture;
    juce::File out;
    double sampleRate = 44100.0;
    int blockSize = 512;
    double seconds = 0.0; // 0: until the last event plus a tail
    int bits = 24;
    std::vector<std::pair<juce::String, juce::String>> parameters; // name or ID, plain value
    juce::String preset; // a program of the plug-in by name, chosen before the parameters are set
    juce::File stateIn;
    juce::File stateOut;
    juce::File waveform; // a picture of the rendered audio, when given
    int waitMilliseconds = 500;
    WindowSettings window; // the editor's zoom and the host's scale (shot, play-window)
    std::vector<WindowAction> windowActions; // what play-window does to the window, in order
    bool quiet = false;
    BenchOptions bench; // all a bench run needs
    SongSettings song;  // the play head a render gives the plug-in
};

namespace CommandLine
{
// Arguments without the program name. Bad arguments throw UsageError.
HostCommand parse (const juce::StringArray& arguments);

juce::String usage();

// Option values, shared by the commands' parsers; bad text throws UsageError naming the option.
double parseNumber (const juce::String& option, const juce::String& text);
int parseWholeNumber (const juce::String& option, const juce::String& text);
double parseRate (const juce::String& text);
int parseBlockSize (const juce::String& option, const juce::String& text);
juce::File fileArgument (const juce::String& text); // relative to the working directory
} // namespace CommandLine
