/*
 * Runs one Wexla round in headless Ardour for one format, inside scratch/<format>, which is wiped
 * first. run writes a Lua settings table from the paths, the parameter map and the take, then
 * chains four steps through ArdourSteps: create and save the session, export it, reload it and
 * save it as the reloaded snapshot, and export that snapshot. Each step after the first runs only
 * while steps.failure is empty, so the first failure ends the chain. finish then copies that
 * failure and the step record into the round. printed picks out the scripts' "|"-separated lines
 * by their first field.
 */
#include "ArdourScrapeSession.h"

#include "ArdourSteps.h"

namespace
{
constexpr int stepSeconds = ArdourSteps::stepSeconds;
const juce::String sessionName ("scrape");
} // namespace

const std::map<juce::String, float>& ArdourScrapeSession::parameterValues()
{
    // Built once, on the first call; the map sorts by name, so the settings list Compression, Hold
    // Note, Output Level, Room Level in that order.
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
        // No quote characters are given, so every "|" splits. The size check skips lines that give
        // no fields, and only the first field is trimmed.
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
    // Clearing the folder keeps an earlier run's session or exports from being read as this run's.
    folder.deleteRecursively();
    folder.createDirectory();
    round.sessionFolder = folder.getChildFile ("session");

    ArdourHeadless ardour (folder, bundles.getChildFile ("VST3"), bundles.getChildFile ("LV2"));

    ArdourSteps steps (ardour);
    steps.scanIfVst3 (format, bundles);
    const auto finish = [&round, &steps]
    {
        round.steps = steps.record;
        round.failure = steps.failure;
    };
    // A failed VST3 scan returns before any settings or session are written.
    if (steps.failure.isNotEmpty())
    {
        finish();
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
    // Six decimals, so 0.6f is written as 0.600000.
    for (const auto& [name, value] : parameterValues())
        settings << "        [" << luaString (name) << "] = " << juce::String (value, 6) << ",\n";
    settings << "    },\n" << round.take.asLuaFields() << "}\n";

    const auto settingsFile = folder.getChildFile ("settings.lua");
    settingsFile.replaceWithText (settings);

    const auto savedWav = folder.getChildFile ("export-saved.wav");
    const auto reloadedWav = folder.getChildFile ("export-reloaded.wav");
    const auto nothing = folder.getChildFile ("no-such-folder");

    round.createOutput = steps.saving ("new session", round.sessionFolder, [&]
    { return ardour.lua (scripts.getChildFile ("create_scrape_session.lua"), { settingsFile.getFullPathName() }, stepSeconds); });

    if (steps.failure.isEmpty())
        round.savedExport = steps.exportTo ("export of the saved session", savedWav, [&]
        { return ardour.exportSession (round.sessionFolder, sessionName, savedWav, stepSeconds); });

    // The reload script reads the same settings file, which is how it learns the session folder
    // and the snapshot name.
    if (steps.failure.isEmpty())
        round.reloadOutput = steps.saving ("reload and save", nothing, [&]
        { return ardour.lua (scripts.getChildFile ("reload_session.lua"), { settingsFile.getFullPathName() }, stepSeconds); });

    // Exports the reloaded snapshot from the same session folder, not the snapshot named
    // sessionName.
    if (steps.failure.isEmpty())
        round.reloadedExport = steps.exportTo ("export of the reloaded session", reloadedWav, [&]
        { return ardour.exportSession (round.sessionFolder, reloadedSnapshot, reloadedWav, stepSeconds); });

    finish();
    return round;
}
