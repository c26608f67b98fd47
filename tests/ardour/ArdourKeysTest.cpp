// Keys on Scrape in Debian's Ardour 7: a session at 100 BPM with a MIDI region of General MIDI guiro
// notes (73, 74) and a held rhythm key, exported; every stroke starts where the region puts it on
// the song's grid. A second session holds a rhythm swung and humanized: it exports the same again
// and every stroke starts where the swing and the hand put it.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "ArdourSteps.h"
#include "ClickOnsets.h"
#include "engine/KeyChart.h"
#include "engine/KeyStrokes.h"
#include "engine/Presets.h"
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

bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

struct KeysRound
{
    juce::String failure;
    juce::StringArray steps;
    juce::AudioBuffer<float> exported;
    int exports = 0;              // how many were made
    bool twoExportsAgree = false; // when asked for: two of them are the same to the bit
    juce::String createOutput;              // what the session's script printed
};

// A session of the notes with Keys on Scrape, the room off (so that every stroke starts after quiet)
// and the parameters given (Lua table entries), exported once; or, when asked, until two exports are
// the same to the bit. Ardour's exporter does not always start its pre-roll on the same sample, and
// then places the whole export a few samples earlier or later (the plug-in's own output, measured in
// the song's samples, stays where it was): of four exports, at least two start alike.
KeysRound playInArdour (const juce::String& format, const juce::String& name, const std::vector<KeyNote>& keyNotes,
                        const juce::String& moreParameters = {}, bool untilTwoAgree = false, const juce::String& preset = {})
{
    KeysRound round;
    const auto folder = juce::File (WEXLA_ARDOUR_SCRATCH).getChildFile (name + "-" + format);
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
             << "    parameters = { [\"Keys\"] = 1, [\"Room Level\"] = 0, " << moreParameters << " },\n"
             << (preset.isEmpty() ? juce::String() : "    preset = " + luaString (preset) + ",\n")
             << "    notes = {\n";
    for (const auto& n : keyNotes)
        settings << "        { key = " << n.key << ", start = " << n.start << ", length = " << n.length << ", velocity = " << n.velocity << " },\n";
    settings << "    },\n}\n";
    const auto settingsFile = folder.getChildFile ("settings.lua");
    settingsFile.replaceWithText (settings);

    if (steps.failure.isEmpty())
        round.createOutput = steps.saving ("new session", sessionFolder, [&]
        { return ardour.lua (scripts.getChildFile ("create_keys_session.lua"), { settingsFile.getFullPathName() }, ArdourSteps::stepSeconds); });

    std::vector<juce::AudioBuffer<float>> exports;
    const auto maxExports = untilTwoAgree ? 4 : 1;
    while (steps.failure.isEmpty() && (int) exports.size() < maxExports && ! round.twoExportsAgree)
    {
        const auto wav = folder.getChildFile ("export-" + juce::String (exports.size() + 1) + ".wav");
        exports.push_back (steps.exportTo (exports.empty() ? "export" : "export again", wav, [&]
        { return ardour.exportSession (sessionFolder, "keys", wav, ArdourSteps::stepSeconds); }));
        for (size_t i = 0; i + 1 < exports.size(); ++i)
            round.twoExportsAgree = round.twoExportsAgree || sameBits (exports[i], exports.back());
    }

    round.failure = steps.failure;
    round.steps = steps.record;
    round.exports = (int) exports.size();
    if (round.failure.isEmpty())
        round.exported = exports.front();
    return round;
}

class WexlaKeysInArdour : public testing::TestWithParam<const char*> {};

TEST_P (WexlaKeysInArdour, EveryStrokeOfTheExportStartsOnItsGridPosition)
{
    if (const auto why = ArdourHeadless::whyUnavailable(); why.isNotEmpty())
        GTEST_SKIP() << why;

    const auto round = playInArdour (GetParam(), "keys", std::vector<KeyNote> (std::begin (notes), std::end (notes)));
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

// Where the engine starts the strokes of a merengue held from `start` for `length` quarter notes of a
// song that runs at the session's tempo, swung and humanized: every third ridge it plays begins one.
std::vector<double> feltMerengueStarts (double start, double length, const wexla::StrokeFeel& feel)
{
    wexla::KeyStrokes strokes (36);
    strokes.prepare (sampleRate);
    strokes.setFeel (feel);
    wexla::HostTransport song;
    song.hasTempo = song.hasPosition = song.hasTimeSignature = song.isPlaying = true;
    song.bpm = bpm;
    const auto total = (int) ((start + length + 2.0) * samplesPerQuarter);
    strokes.beginBlock (song, total);
    strokes.beginSlice (0, total);

    const auto on = (int) std::llround (start * samplesPerQuarter);
    const auto off = (int) std::llround ((start + length) * samplesPerQuarter);
    auto stick = 0.0;
    int ridges = 0;
    std::vector<double> starts;
    for (int i = 0; i < total; ++i)
    {
        if (i == on)
            strokes.press (wexla::KeyChart::rhythmKey (3), 100, i, stick);
        if (i == off)
            strokes.release (wexla::KeyChart::rhythmKey (3), i);
        strokes.advance (i, stick, [&] (int, float)
        {
            if (ridges++ % 3 == 0)
                starts.push_back (i / sampleRate);
        });
    }
    return starts;
}

// A merengue held for two bars with sixteenths swung on the triplet and Humanize at 50 %, exported
// until two exports are the same to the bit (a plug-in whose feel changed between playbacks never gets
// there), and every stroke starts where the engine's swing and hand
// put it for the same song, as the plain session's strokes start on their grid.
TEST_P (WexlaKeysInArdour, ASwungHumanizedRhythmExportsTheSameTwiceWithItsStrokesWhereTheFeelPutsThem)
{
    if (const auto why = ArdourHeadless::whyUnavailable(); why.isNotEmpty())
        GTEST_SKIP() << why;

    // Ardour hands the VST3 normalised values and the LV2 plain ones.
    const juce::String format (GetParam());
    const auto vst3 = format == "VST3";
    const juce::String parameters = vst3 ? "[\"Swing\"] = 0.668, [\"Humanize\"] = 0.5" : "[\"Swing\"] = 66.7, [\"Humanize\"] = 50";
    const std::vector<KeyNote> held { { wexla::KeyChart::rhythmKey (3), 4.0, 8.0, 100 } };
    const auto round = playInArdour (format, "feel", held, parameters, true);
    std::cout << "Ardour feel round for " << format << ": " << round.steps.joinIntoString (", ") << std::endl;
    ASSERT_TRUE (round.failure.isEmpty()) << round.failure;
    EXPECT_TRUE (round.twoExportsAgree) << "no two of " << round.exports << " exports are the same";

    const auto expected = feltMerengueStarts (4.0, 8.0, { 2.0 / 3.0, wexla::SwingGrid::sixteenths, 0.5 });
    // The 32 sixteenths held, and the next downbeat's stroke when the hand leans it before the key's release.
    ASSERT_GE (expected.size(), 32u);
    const auto onsets = findClickOnsets (round.exported, sampleRate);
    int swungAndLate = 0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto nearest = 1.0e9;
        for (const auto onset : onsets)
            if (std::abs (onset - expected[i]) < std::abs (nearest))
                nearest = onset - expected[i];
        EXPECT_GE (nearest, -onsetSpread) << "stroke " << i << " at " << expected[i] << " s starts early";
        // The hand presses some strokes softer, which the onset finder sees rise a little later.
        EXPECT_LE (nearest, onsetLatency + 0.0005) << "stroke " << i << " at " << expected[i] << " s";
        // The swung sixteenths lie near the triplet, not on their grid (a sixteenth is 150 ms here).
        const auto grid = 4.0 * 60.0 / bpm + 0.15 * (double) i;
        swungAndLate += i % 2 == 1 && expected[i] - grid > 0.025;
    }
    EXPECT_GE (swungAndLate, 14);
}

// The same notes rendered by the host tool with a preset chosen, at the session's tempo and rate.
juce::AudioBuffer<float> renderWithTheHostTool (const juce::String& format, const std::vector<KeyNote>& keyNotes,
                                                const juce::String& preset, const juce::File& folder)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::llround (60.0e6 / bpm)), 0.0);
    for (const auto& n : keyNotes)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, n.key, (juce::uint8) n.velocity), n.start * 960.0);
        track.addEvent (juce::MidiMessage::noteOff (1, n.key), (n.start + n.length) * 960.0);
    }
    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (track);
    const auto midi = folder.getChildFile ("notes.mid");
    midi.deleteFile();
    {
        juce::FileOutputStream out (midi);
        file.writeTo (out);
    }

    const auto bundles = juce::File (WEXLA_BUNDLE_DIR);
    const auto bundle = format == "VST3" ? bundles.getChildFile ("VST3/Wexla.vst3") : bundles.getChildFile ("LV2/Wexla.lv2");
    const auto wav = folder.getChildFile ("host-tool.wav");
    juce::ChildProcess tool;
    const juce::StringArray command { WEXLA_HOST_TOOL, "render", bundle.getFullPathName(), "--midi", midi.getFullPathName(),
                                      "--out", wav.getFullPathName(), "--rate", juce::String ((int) sampleRate), "--bits", "32",
                                      "--seconds", juce::String (sessionQuarters * 60.0 / bpm), "--tempo", juce::String (bpm),
                                      "--playing", "--preset", preset, "--quiet" };
    if (! tool.start (command) || ! tool.waitForProcessToFinish (120000) || tool.getExitCode() != 0)
        return {};
    return readWav (wav);
}

// Ardour lists the LV2's presets by their names; a session that loads one exports what the host tool
// renders with the same preset: every stroke where the tool's starts (swung and humanized as the
// preset says), at the same level (the preset's room, compression and output). The two instances draw
// their clicks' takes each on their own, so the samples themselves differ a little.
TEST_P (WexlaKeysInArdour, ALoadedPresetExportsWhatTheHostToolRendersWithIt)
{
    if (const auto why = ArdourHeadless::whyUnavailable(); why.isNotEmpty())
        GTEST_SKIP() << why;
    const juce::String format (GetParam());
    if (format != "LV2")
        GTEST_SKIP() << "Ardour lists the LV2's presets; the VST3's program list is read through the framework's VST3 hosting";

    const juce::String preset = "Cumbia Swing";
    const std::vector<KeyNote> keyNotes { { wexla::KeyChart::rhythmKey (4), 4.0, 8.0, 100 }, { wexla::KeyChart::longGuiroKey, 13.0, 0.5, 90 } };
    const auto round = playInArdour (format, "preset", keyNotes, {}, false, preset);
    std::cout << "Ardour preset round for " << format << ": " << round.steps.joinIntoString (", ") << std::endl;
    ASSERT_TRUE (round.failure.isEmpty()) << round.failure;

    juce::StringArray listed;
    for (const auto& line : juce::StringArray::fromLines (round.createOutput))
        if (line.startsWith ("listed|preset|"))
            listed.add (line.fromFirstOccurrenceOf ("listed|preset|", false, false).trim());
    juce::StringArray ours;
    for (int p = 0; p < wexla::Presets::count; ++p)
        ours.add (wexla::Presets::get (p).name);
    listed.sort (false);
    ours.sort (false);
    EXPECT_EQ (listed, ours);
    EXPECT_TRUE (round.createOutput.contains ("loaded|preset|" + preset));

    const auto folder = juce::File (WEXLA_ARDOUR_SCRATCH).getChildFile ("preset-" + format);
    const auto rendered = renderWithTheHostTool (format, keyNotes, preset, folder);
    ASSERT_GT (rendered.getNumSamples(), 0) << "the host tool did not render";

    const auto exportOnsets = findClickOnsets (round.exported, sampleRate);
    const auto toolOnsets = findClickOnsets (rendered, sampleRate);
    ASSERT_GT (toolOnsets.size(), 30u);
    for (const auto onset : toolOnsets)
    {
        auto nearest = 1.0e9;
        for (const auto heard : exportOnsets)
            if (std::abs (heard - onset) < std::abs (nearest))
                nearest = heard - onset;
        EXPECT_LE (std::abs (nearest), takeSpread) << "the host tool's stroke at " << onset << " s";
    }

    const auto length = std::min (rendered.getNumSamples(), round.exported.getNumSamples());
    const auto levelDb = [length] (const juce::AudioBuffer<float>& audio)
    { return juce::Decibels::gainToDecibels ((audio.getRMSLevel (0, 0, length) + audio.getRMSLevel (1, 0, length)) / 2.0f); };
    std::cout << "levels: export " << levelDb (round.exported) << " dB, host tool " << levelDb (rendered) << " dB" << std::endl;
    EXPECT_NEAR (levelDb (round.exported), levelDb (rendered), 1.0);
}

INSTANTIATE_TEST_SUITE_P (Formats, WexlaKeysInArdour, testing::Values ("VST3", "LV2"),
                          [] (const auto& info) { return std::string (info.param); });
} // namespace
