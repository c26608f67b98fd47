#include "ArdourSteps.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr int attempts = 3;

bool crashedOrHung (const ArdourHeadless::Run& run)
{
    return run.timedOut || run.exitCode > 128;
}
} // namespace

juce::String ArdourSteps::step (const juce::String& what, const juce::File& resetFolder, const std::function<ArdourHeadless::Run()>& attempt)
{
    ArdourHeadless::Run run;
    for (int i = 1; i <= attempts; ++i)
    {
        resetFolder.deleteRecursively();
        run = attempt();
        record.add (what + (i > 1 ? " (again)" : "") + ": " + juce::String (run.seconds, 1) + " s"
                    + (run.succeeded() ? "" : run.timedOut ? ", hung" : ", exit " + juce::String (run.exitCode)));
        if (! crashedOrHung (run))
            break;
    }
    if (! run.succeeded() && failure.isEmpty())
        failure = run.describe (what);
    return run.succeeded() ? run.output : juce::String();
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
