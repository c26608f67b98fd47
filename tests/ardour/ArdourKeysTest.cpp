// Keys on Scrape in Debian's Ardour 7: a session at 100 BPM with a MIDI region of General MIDI guiro
// notes (73, 74) and a held rhythm key, exported; every stroke starts where the region puts it on
// the song's grid.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "ArdourSteps.h"
#include "ClickOnsets.h"
#include "engine/KeyChart.h"
#include "engine/Rhythms.h"

namespace
{
constexpr double bpm = 100.0;
constexpr double sampleRate = 48000.0;
constexpr double samplesPerQuarter = sampleRate * 60.0 / bpm;
constexpr double onsetLatency = 0.0015;  // seconds: where the onset finder sees a click begin, at most
constexpr double onsetSpread = 0.0005;   // how early the onset finder may see a click begin
constexpr double takeSpread = 0.001;     // how far the strokes' onsets may differ: takes strike a little apart
constexpr int heldRhythm = 6;             // the slow sweep: strokes on beats 1 and 3, a gap before each

struct KeyNote
{
    int key;
    double start, length; // quarter notes
    int velocity;
};

const KeyNote notes[] {
    { wexla::KeyChart::shortGuiroKey, 4.0, 0.25, 100 },
    { wexla::KeyChart::shortGuiroKey, 5.0, 0.25, 90 },
    { wexla::KeyChart::longGuiroKey, 6.0, 0.5, 110 },
    { wexla::KeyChart::rhythmKey (heldRhythm), 8.0, 7.5, 100 },
};
constexpr double sessionQuarters = 17.0;

// Where every stroke starts, in seconds: each single stroke on its note, each of the held rhythm's
// strokes on its grid position while the key is held.
std::vector<double> strokeStarts()
{
    std::vector<double> starts;
    for (const auto& n : notes)
    {
        const auto role = wexla::KeyChart::roleOf (n.key);
        if (role.kind == wexla::KeyRole::Kind::stroke)
        {
            starts.push_back (std::round (n.start * samplesPerQuarter) / sampleRate);
            continue;
        }

        const auto& rhythm = wexla::Rhythms::get (role.rhythm);
        for (double bar = 0.0; bar < n.start + n.length; bar += 4.0)
            for (int i = 0; i < rhythm.numStrokes; ++i)
            {
                const auto at = bar + (double) rhythm.strokes[(size_t) i].startTick / wexla::Rhythm::ticksPerQuarter;
                if (at >= n.start && at < n.start + n.length)
                    starts.push_back (std::ceil (at * samplesPerQuarter - 1.0e-6) / sampleRate);
            }
    }
    return starts;
}

struct KeysRound
{
    juce::String failure;
    juce::StringArray steps;
    juce::AudioBuffer<float> exported;
};

KeysRound playInArdour (const juce::String& format)
{
    KeysRound round;
    const auto folder = juce::File (WEXLA_ARDOUR_SCRATCH).getChildFile ("keys-" + format);
    folder.deleteRecursively();
    folder.createDirectory();
    const auto sessionFolder = folder.getChildFile ("session");
    const auto bundles = juce::File (WEXLA_BUNDLE_DIR);
    const auto scripts = juce::File (WEXLA_ARDOUR_SCRIPTS);

    ArdourHeadless ardour (folder, bundles.getChildFile ("VST3"), bundles.getChildFile ("LV2"));
    ArdourSteps steps (ardour);
    steps.scanIfVst3 (format, bundles);

    juce::String settings;
    settings << "return {\n"
             << "    format = " << luaString (format) << ",\n"
             << "    sessionDir = " << luaString (sessionFolder.getFullPathName()) << ",\n"
             << "    sessionName = \"keys\",\n"
             << "    sampleRate = " << (int) sampleRate << ",\n"
             << "    scripts = " << luaString (scripts.getFullPathName()) << ",\n"
             << "    bpm = " << bpm << ",\n"
             << "    seconds = " << sessionQuarters * 60.0 / bpm << ",\n"
             // Keys on Scrape; the room off, so that every stroke starts after quiet.
             << "    parameters = { [\"Keys\"] = 1, [\"Room Level\"] = 0 },\n"
             << "    notes = {\n";
    for (const auto& n : notes)
        settings << "        { key = " << n.key << ", start = " << n.start << ", length = " << n.length << ", velocity = " << n.velocity << " },\n";
    settings << "    },\n}\n";
    const auto settingsFile = folder.getChildFile ("settings.lua");
    settingsFile.replaceWithText (settings);

    const auto wav = folder.getChildFile ("export.wav");
    if (steps.failure.isEmpty())
        steps.step ("new session", sessionFolder, [&]
        { return ardour.lua (scripts.getChildFile ("create_keys_session.lua"), { settingsFile.getFullPathName() }, ArdourSteps::stepSeconds); });
    if (steps.failure.isEmpty())
        steps.step ("export", folder.getChildFile ("no-such-folder"), [&]
        { return ardour.exportSession (sessionFolder, "keys", wav, ArdourSteps::stepSeconds); });

    round.failure = steps.failure;
    round.steps = steps.record;
    if (round.failure.isEmpty())
        round.exported = readWav (wav);
    return round;
}

class WexlaKeysInArdour : public testing::TestWithParam<const char*> {};

TEST_P (WexlaKeysInArdour, EveryStrokeOfTheExportStartsOnItsGridPosition)
{
    if (const auto why = ArdourHeadless::whyUnavailable(); why.isNotEmpty())
        GTEST_SKIP() << why;

    const auto round = playInArdour (GetParam());
    std::cout << "Ardour keys round for " << GetParam() << ": " << round.steps.joinIntoString (", ") << std::endl;
    ASSERT_TRUE (round.failure.isEmpty()) << round.failure;
    ASSERT_GT (round.exported.getNumSamples(), (int) (16 * samplesPerQuarter));

    // The onset finder marks a click where it rises above a share of the export's peak, a little
    // after its first sample: the single strokes, started by their notes at an exact sample, show by
    // how much. The rhythm's strokes, placed by the plug-in from Ardour's transport, must show the
    // same, within a fraction of a millisecond.
    const auto onsets = findClickOnsets (round.exported, sampleRate);
    std::vector<double> deviations;
    for (const auto start : strokeStarts())
    {
        auto nearest = 1.0e9;
        for (const auto onset : onsets)
            if (std::abs (onset - start) < std::abs (nearest))
                nearest = onset - start;
        deviations.push_back (nearest);
        if (std::getenv ("WEXLA_SHOW_ONSETS") != nullptr)
            std::cout << "stroke at " << start << " s: onset " << nearest * 1000.0 << " ms after it" << std::endl;
        EXPECT_GE (nearest, -onsetSpread) << "the stroke at " << start << " s starts early";
        EXPECT_LE (nearest, onsetLatency) << "the stroke at " << start << " s";
    }
    const auto [earliest, latest] = std::minmax_element (deviations.begin(), deviations.end());
    EXPECT_LE (*latest - *earliest, takeSpread);
    std::cout << "stroke starts against their grid positions: " << *earliest * 1000.0 << " to " << *latest * 1000.0
              << " ms after (the onset finder's own lag included)" << std::endl;

    // Nothing sounds before the first note.
    ASSERT_FALSE (onsets.empty());
    EXPECT_GE (onsets.front(), strokeStarts().front() - onsetSpread);
}

INSTANTIATE_TEST_SUITE_P (Formats, WexlaKeysInArdour, testing::Values ("VST3", "LV2"),
                          [] (const auto& info) { return std::string (info.param); });
} // namespace
