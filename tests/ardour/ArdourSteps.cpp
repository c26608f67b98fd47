/*
 * Runs each Ardour step up to three times, emptying its folder first, and adds one line per
 * attempt to record. The first failure is kept with its output. step does the retrying. saving and
 * exportTo pass it a check that turns a clean exit into a flaw, and scanIfVst3 runs the VST3 scan
 * through it. readWav turns an unreadable or missing file into an empty buffer, which the export
 * check then reports as an empty export.
 */
#include "ArdourSteps.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
constexpr int attempts = 3;

bool crashedOrHung (const ArdourHeadless::Run& run)
{
    // Exit codes above 128 count as crashes and are retried like a hang; a lower nonzero code is a
    // clean failure and is not retried.
    return run.timedOut || run.exitCode > 128;
}

juce::String flawOfExport (const juce::AudioBuffer<float>& audio)
{
    if (audio.getNumSamples() == 0)
        return "an empty export";

    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (const auto x = audio.getSample (c, i); ! std::isfinite (x) || std::abs (x) > 16.0f)
                return "sample " + juce::String (i) + " of channel " + juce::String (c) + " is " + juce::String (x);

    return {};
}
} // namespace

juce::String ArdourSteps::step (const juce::String& what, const juce::File& resetFolder, const std::function<ArdourHeadless::Run()>& attempt,
                                const Flaw& flaw)
{
    ArdourHeadless::Run run;
    juce::String flawed;
    for (int i = 1; i <= attempts; ++i)
    {
        // Emptied before every attempt, the first included, so nothing an earlier attempt left
        // behind can make a later one look good.
        resetFolder.deleteRecursively();
        run = attempt();
        // The check runs only on a successful run, so a crash or hang never calls it.
        flawed = run.succeeded() && flaw ? flaw (run) : juce::String();
        record.add (what + (i > 1 ? " (again)" : "") + ": " + juce::String (run.seconds, 1) + " s"
                    + (run.succeeded() ? "" : run.timedOut ? ", hung" : ", exit " + juce::String (run.exitCode))
                    + (flawed.isEmpty() ? "" : ", " + flawed));
        // Stops at the first run that is neither crashed, hung nor flawed, which includes a clean
        // failure; after three attempts the last run stands.
        if (! crashedOrHung (run) && flawed.isEmpty())
            break;
    }
    // Only the first failing step writes failure; later steps still add their lines to record.
    if (failure.isEmpty())
    {
        if (! run.succeeded())
            failure = run.describe (what);
        else if (flawed.isNotEmpty())
            failure = what + ": " + flawed + "\n" + run.output;
    }
    return run.succeeded() && flawed.isEmpty() ? run.output : juce::String();
}

juce::String ArdourSteps::saving (const juce::String& what, const juce::File& resetFolder, const std::function<ArdourHeadless::Run()>& attempt)
{
    return step (what, resetFolder, attempt, [] (const ArdourHeadless::Run& run)
    {
        return juce::StringArray::fromLines (run.output).contains ("saved") ? juce::String() : juce::String ("ended before saving");
    });
}

juce::AudioBuffer<float> ArdourSteps::exportTo (const juce::String& what, const juce::File& wav, const std::function<ArdourHeadless::Run()>& attempt)
{
    // Only a run that counts leaves its audio here: a flawed one is forgotten, a crashed one never read.
    juce::AudioBuffer<float> audio;
    // The wav is the reset folder: deleting it before each attempt keeps a stale export from being
    // read as this one's.
    step (what, wav, attempt, [&] (const ArdourHeadless::Run&)
    {
        audio = readWav (wav);
        const auto flaw = flawOfExport (audio);
        if (flaw.isNotEmpty())
            audio.setSize (0, 0);
        return flaw;
    });
    return audio;
}

void ArdourSteps::scanIfVst3 (const juce::String& format, const juce::File& bundles)
{
    if (format == "VST3")
        step ("VST3 scan", ardour.getCacheFolder().getChildFile ("vst"),
              [&] { return ardour.scanVst3 (bundles.getChildFile ("VST3/Wexla.vst3"), stepSeconds); });
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader takes ownership of the released stream; when no reader is made, the buffer stays
    // at zero channels and samples.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> audio;
    if (reader != nullptr)
    {
        audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    }
    return audio;
}

juce::String luaString (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}
