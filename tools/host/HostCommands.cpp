/*
 * Carries out a parsed HostCommand: run picks one handler by the command's kind. Most handlers
 * load the plug-in with PluginLoader at the command's sample rate and block size, apply the saved
 * state, preset, parameters and zoom through applySettings, then render, take a picture or play
 * the window and write the files asked for. The handlers here return 0 and report failure by
 * throwing HostError; bench returns whatever Bench::run returns.
 */
#include "HostCommands.h"

#include <ostream>
#include <unistd.h>

#include "Bench.h"
#include "EditorSnapshot.h"
#include "Gesture.h"
#include "HostError.h"
#include "MidiFiles.h"
#include "Midnam.h"
#include "OfflineRenderer.h"
#include "ParameterAccess.h"
#include "PluginLoader.h"
#include "PluginReport.h"
#include "PluginState.h"
#include "ProgressBar.h"
#include "WavFileWriter.h"
#include "WaveformPicture.h"
#include "WindowPlay.h"

namespace HostCommands
{
namespace
{
// The plug-in's program of that name; a plug-in chooses some of them on the message thread, after
// the call.
void choosePreset (juce::AudioPluginInstance& instance, const juce::String& name)
{
    // The quoted names are gathered while searching, so when nothing matches the error can list
    // every program the plug-in has.
    juce::StringArray names;
    for (int p = 0; p < instance.getNumPrograms(); ++p)
    {
        names.add ("\"" + instance.getProgramName (p) + "\"");
        // The first program whose name matches exactly wins; a later program with the same name is
        // never reached.
        if (instance.getProgramName (p) == name)
        {
            instance.setCurrentProgram (p);
            // Running the message loop for 50 ms lets a plug-in that switches programs on the
            // message thread finish before the single parameters are set on top.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            return;
        }
    }

    // With programs A and B and the name C, this reads: unknown preset "C" (presets: "A", "B").
    throw HostError ("unknown preset \"" + name + "\" (presets: " + names.joinIntoString (", ") + ")");
}

// The saved state first, then the preset, then single parameters on top of them.
void applySettings (juce::AudioPluginInstance& instance, const HostCommand& command)
{
    // A default-constructed File means the option was not given.
    if (command.stateIn != juce::File())
        PluginState::restore (instance, PluginState::readFile (command.stateIn));

    if (command.preset.isNotEmpty())
        choosePreset (instance, command.preset);

    // Parameters are set in the order given, so a key named twice ends at its last value.
    for (const auto& [key, value] : command.parameters)
        ParameterAccess::setPlainValue (ParameterAccess::require (instance, key), value);

    // Only a zoom other than the normal one is asked for, so that other plug-ins' editors open too.
    if (command.window.zoomPercent != 100)
        PluginState::setWindowZoom (instance, (float) command.window.zoom());

    // The same four tests as above: the changes are passed on only when at least one setting was
    // applied.
    if (command.stateIn != juce::File() || command.preset.isNotEmpty() || ! command.parameters.empty() || command.window.zoomPercent != 100)
        OfflineRenderer::passOnParameterChanges (instance, command.sampleRate, command.blockSize);
}

int info (const HostCommand& command, std::ostream& out)
{
    PluginLoader loader;
    const auto plugin = loader.load (command.bundle, command.sampleRate, command.blockSize);
    applySettings (*plugin.instance, command);
    out << PluginReport::describe (plugin) << std::flush;
    return 0;
}

int render (const HostCommand& command, std::ostream& err)
{
    // A gesture wins over a MIDI file when both are set.
    const auto sequence = command.gesture.isNotEmpty() ? Gesture::create (command.gesture)
                                                       : MidiFiles::read (command.midiFile);

    PluginLoader loader;
    const auto plugin = loader.load (command.bundle, command.sampleRate, command.blockSize);
    applySettings (*plugin.instance, command);

    RenderSettings settings;
    settings.sampleRate = command.sampleRate;
    settings.blockSize = command.blockSize;
    settings.seconds = command.seconds;
    settings.song = command.song;

    juce::AudioBuffer<float> audio;
    {
        // The bar draws only when not quiet and stderr is a terminal, so redirected output stays
        // free of it; the braces end the bar before the WAV is written.
        ProgressBar progress (err, ! command.quiet && isatty (STDERR_FILENO) != 0);
        audio = OfflineRenderer::render (*plugin.instance, sequence, settings,
                                         [&progress] (double done) { progress.update (done); });
    }

    // The WAV, waveform and state are all written before the NaN check, so a failing check still
    // leaves every file in place.
    WavFileWriter::write (command.out, audio, command.sampleRate, command.bits);

    if (command.waveform != juce::File())
        EditorSnapshot::writePng (WaveformPicture::draw (audio, command.sampleRate), command.waveform);

    if (command.stateOut != juce::File())
        PluginState::writeFile (PluginState::save (*plugin.instance), command.stateOut);

    if (const auto bad = OfflineRenderer::countNonFinite (audio); bad > 0)
        throw HostError ("the output holds " + juce::String (bad) + " samples that are NaN or infinite (written to "
                         + command.out.getFullPathName() + " all the same)");

    return 0;
}

int shot (const HostCommand& command)
{
    PluginLoader loader;
    const auto plugin = loader.load (command.bundle, command.sampleRate, command.blockSize);
    applySettings (*plugin.instance, command);

    // waitMilliseconds is the time the editor gets to paint before the first picture is taken.
    const auto image = EditorSnapshot::capture (*plugin.instance, command.waitMilliseconds, command.window.hostScale);
    EditorSnapshot::writePng (image, command.out);
    return 0;
}

int playWindow (const HostCommand& command, std::ostream& out, std::ostream& err)
{
    PluginLoader loader;
    const auto plugin = loader.load (command.bundle, command.sampleRate, command.blockSize);
    applySettings (*plugin.instance, command);

    // The audio is written only after the window play has ended.
    const auto audio = WindowPlay::play (*plugin.instance, command.window, command.windowActions, command.sampleRate,
                                         command.blockSize, out, err);
    WavFileWriter::write (command.out, audio, command.sampleRate, command.bits);

    if (command.stateOut != juce::File())
        PluginState::writeFile (PluginState::save (*plugin.instance), command.stateOut);

    return 0;
}

int midi (const HostCommand& command)
{
    MidiFiles::write (Gesture::create (command.gesture), command.out);
    return 0;
}

int midnam (const HostCommand& command)
{
    // Written as plain text without a byte-order mark and with "\n" line endings.
    if (! command.out.replaceWithText (Midnam::document(), false, false, "\n"))
        throw HostError ("cannot write " + command.out.getFullPathName());
    return 0;
}
} // namespace

int run (const HostCommand& command, std::ostream& out, std::ostream& err)
{
    switch (command.kind)
    {
        case HostCommand::Kind::help:
            out << CommandLine::usage() << std::flush;
            return 0;
        case HostCommand::Kind::info:
            return info (command, out);
        case HostCommand::Kind::render:
            return render (command, err);
        case HostCommand::Kind::shot:
            return shot (command);
        case HostCommand::Kind::midi:
            return midi (command);
        case HostCommand::Kind::midnam:
            return midnam (command);
        case HostCommand::Kind::playWindow:
            return playWindow (command, out, err);
        case HostCommand::Kind::bench:
            // Bench receives the path of this running program and its exit code becomes the
            // tool's.
            return Bench::run (command.bench, juce::File::getSpecialLocation (juce::File::currentExecutableFile), out, err);
    }

    // Reached only when kind holds a value outside the enumerators.
    return 0;
}
} // namespace HostCommands
