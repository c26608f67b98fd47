#include "ArdourScrapeSession.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr int stepSeconds = 45; // a step takes a few seconds; one that hangs is ended
constexpr int attempts = 3;
const juce::String sessionName ("scrape");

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

// Ardour 7.3's headless programs now and then crash while shutting down or hang, even with its own
// instruments, more often on a busy machine. A step that crashes or hangs is run again from the
// same files; one that fails cleanly (a failed assertion in a script, for one) is not.
bool crashedOrHung (const ArdourHeadless::Run& run)
{
    return run.timedOut || run.exitCode > 128;
}
} // namespace

const std::map<juce::String, float>& ArdourScrapeSession::parameterValues()
{
    static const std::map<juce::String, float> values {
        { "Compression", 0.6f }, { "Room Level", 0.0f }, { "Output Level", 0.4f }, { "Hold Note", 1.0f }
    };
    return values;
}

std::vector<juce::StringArray> ArdourScrapeSession::printed (const juce::String& output, const juce::String& first) const
{
    std::vector<juce::StringArray> lines;
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        auto fields = juce::StringArray::fromTokens (line, "|", "");
        if (fields.size() > 0 && fields[0].trim() == first)
            lines.push_back (fields);
    }
    return lines;
}

ArdourScrapeSession ArdourScrapeSession::run (const juce::String& format, const juce::File& scratch, const juce::File& bundles,
                                              const juce::File& scripts)
{
    ArdourScrapeSession round;
    round.format = format;

    const auto folder = scratch.getChildFile (format);
    folder.deleteRecursively();
    folder.createDirectory();
    round.sessionFolder = folder.getChildFile ("session");

    ArdourHeadless ardour (folder, bundles.getChildFile ("VST3"), bundles.getChildFile ("LV2"));

    const auto step = [&round] (const juce::String& what, const juce::File& resetFolder, auto&& attempt) -> juce::String
    {
        ArdourHeadless::Run run;
        for (int i = 1; i <= attempts; ++i)
        {
            resetFolder.deleteRecursively();
            run = attempt();
            round.steps.add (what + (i > 1 ? " (again)" : "") + ": " + juce::String (run.seconds, 1) + " s"
                             + (run.succeeded() ? "" : run.timedOut ? ", hung" : ", exit " + juce::String (run.exitCode)));
            if (! crashedOrHung (run))
                break;
        }
        if (! run.succeeded() && round.failure.isEmpty())
            round.failure = run.describe (what);
        return run.succeeded() ? run.output : juce::String();
    };

    // Ardour lists a VST3 plug-in once its own scanner has described the bundle in its cache.
    if (format == "VST3")
    {
        step ("VST3 scan", ardour.getCacheFolder().getChildFile ("vst"),
              [&] { return ardour.scanVst3 (bundles.getChildFile ("VST3/Wexla.vst3"), stepSeconds); });
        if (round.failure.isNotEmpty())
            return round;
    }

    juce::String settings;
    settings << "return {\n"
             << "    format = " << luaString (format) << ",\n"
             << "    sessionDir = " << luaString (round.sessionFolder.getFullPathName()) << ",\n"
             << "    sessionName = " << luaString (sessionName) << ",\n"
             << "    reloadedSnapshot = " << luaString (reloadedSnapshot) << ",\n"
             << "    sampleRate = " << (int) round.take.sampleRate << ",\n"
             << "    scripts = " << luaString (scripts.getFullPathName()) << ",\n"
             << "    parameters = {\n";
    for (const auto& [name, value] : parameterValues())
        settings << "        [" << luaString (name) << "] = " << juce::String (value, 6) << ",\n";
    settings << "    },\n" << round.take.asLuaFields() << "}\n";

    const auto settingsFile = folder.getChildFile ("settings.lua");
    settingsFile.replaceWithText (settings);

    const auto savedWav = folder.getChildFile ("export-saved.wav");
    const auto reloadedWav = folder.getChildFile ("export-reloaded.wav");
    const auto nothing = folder.getChildFile ("no-such-folder");

    round.createOutput = step ("new session", round.sessionFolder, [&]
    { return ardour.lua (scripts.getChildFile ("create_scrape_session.lua"), { settingsFile.getFullPathName() }, stepSeconds); });

    if (round.failure.isEmpty())
        step ("export of the saved session", nothing, [&]
        { return ardour.exportSession (round.sessionFolder, sessionName, savedWav, stepSeconds); });

    if (round.failure.isEmpty())
        round.reloadOutput = step ("reload and save", nothing, [&]
        { return ardour.lua (scripts.getChildFile ("reload_session.lua"), { settingsFile.getFullPathName() }, stepSeconds); });

    if (round.failure.isEmpty())
        step ("export of the reloaded session", nothing, [&]
        { return ardour.exportSession (round.sessionFolder, reloadedSnapshot, reloadedWav, stepSeconds); });

    if (round.failure.isNotEmpty())
        return round;

    round.savedExport = readWav (savedWav);
    round.reloadedExport = readWav (reloadedWav);
    if (round.savedExport.getNumSamples() == 0 || round.reloadedExport.getNumSamples() == 0)
        round.failure = "an export is missing or empty in " + folder.getFullPathName();

    return round;
}
