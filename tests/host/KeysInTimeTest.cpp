// The keys of Scrape through the VST3 and LV2 boundaries, with the host tool's play head: strokes and
// rhythms in time with the song, at several tempos, rates and block sizes.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "DecodedClickBank.h"
#include "HostTestSupport.h"
#include "OfflineRenderer.h"
#include "ParameterAccess.h"
#include "engine/Instrument.h"
#include "engine/KeyChart.h"
#include "engine/KeyStrokes.h"
#include "plugin/HostTransportReader.h"

using HostTestSupport::Bundle;

namespace
{
struct Note
{
    double seconds;
    int note;
    int velocity; // 0 for a note-off
};

// A plug-in format may prepare an instance again before a render or leave it as its last block
// left it (the framework's VST3 hosting does not prepare again for the same rate and block size),
// and the compressor starts differently from a fresh preparation and from rest. Takes that are
// compared with the engine start with this much silence, which brings both to rest.
constexpr double leadInSeconds = 0.5;

struct Take
{
    double rate = 44100.0;
    int blockSize = 512;
    SongSettings song;
    std::vector<Note> notes;
    double seconds = 2.0;

    // Moves the notes later, and the song's start earlier to keep them on the same beats.
    void startLater (double by)
    {
        for (auto& n : notes)
            n.seconds += by;
        seconds += by;
        if (song.playing && std::isfinite (song.bpm) && song.bpm > 0.0)
            song.startPpq -= by * song.bpm / 60.0;
    }

    juce::MidiMessageSequence sequence() const
    {
        juce::MidiMessageSequence s;
        for (const auto& n : notes)
            s.addEvent (n.velocity > 0 ? juce::MidiMessage::noteOn (1, n.note, (juce::uint8) n.velocity)
                                       : juce::MidiMessage::noteOff (1, n.note),
                        n.seconds);
        s.updateMatchedPairs();
        return s;
    }
};

SongSettings runningSong (double bpm, double startPpq = 0.0)
{
    SongSettings song;
    song.given = song.hasTempo = song.hasTimeSignature = song.playing = true;
    song.bpm = bpm;
    song.startPpq = startPpq;
    return song;
}

// Keys on Scrape and Room Level at 0, so the clicks come out dry; the rest at their defaults.
juce::AudioBuffer<float> renderThroughPlugin (const Bundle& bundle, const Take& take,
                                             const std::map<juce::String, juce::String>& more = {})
{
    auto plugin = HostTestSupport::load (bundle, take.rate, take.blockSize);
    ParameterAccess::setPlainValue (ParameterAccess::require (*plugin.instance, "Room Level"), "0");
    for (const auto& [name, value] : more)
        ParameterAccess::setPlainValue (ParameterAccess::require (*plugin.instance, name), value);
    ParameterAccess::setPlainValue (ParameterAccess::require (*plugin.instance, "Keys"), "Scrape");
    OfflineRenderer::passOnParameterChanges (*plugin.instance, take.rate, take.blockSize);

    RenderSettings settings;
    settings.sampleRate = take.rate;
    settings.blockSize = take.blockSize;
    settings.seconds = take.seconds;
    settings.song = take.song;
    return OfflineRenderer::render (*plugin.instance, take.sequence(), settings);
}

// The same take played on the engine itself, in the same blocks, with the play head read as the
// plug-in reads it.
juce::AudioBuffer<float> renderOnTheEngine (const Take& take, const std::map<wexla::ParameterIndex, float>& more = {})
{
    wexla::Instrument instrument;
    auto values = wexla::Parameters::defaultValues();
    values[wexla::roomLevelParameter] = 0.0f;
    values[wexla::keysParameter] = 1.0f;
    for (const auto& [index, normalised] : more)
        values[(size_t) index] = normalised;
    instrument.setParameters (wexla::Parameters::fromValues (values));
    instrument.prepare ({ take.rate, take.blockSize });

    const auto total = (int) std::llround (take.seconds * take.rate);
    juce::AudioBuffer<float> out (2, total);
    const auto sequence = take.sequence();
    SongPlayHead playHead (take.song, take.rate);

    int next = 0;
    for (int start = 0; start < total; start += take.blockSize)
    {
        const auto n = std::min (take.blockSize, total - start);
        juce::MidiBuffer midi;
        for (; next < sequence.getNumEvents(); ++next)
        {
            const auto& m = sequence.getEventPointer (next)->message;
            const auto sample = (int) std::llround (m.getTimeStamp() * take.rate);
            if (sample >= start + n)
                break;
            midi.addEvent (m, sample - start);
        }

        playHead.moveTo (start);
        instrument.process (midi, { out.getWritePointer (0, start), out.getWritePointer (1, start) }, n,
                            take.song.given ? wexla::readHostTransport (&playHead) : wexla::HostTransport {});
    }
    return out;
}

float peakOf (const juce::AudioBuffer<float>& audio)
{
    return audio.getMagnitude (0, audio.getNumSamples());
}

constexpr int maxLag = 64;

struct Difference
{
    float largest = 0.0f;
    int firstSample = -1; // the first sample that differs by more than the tolerance
};

Difference compare (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, float tolerance)
{
    Difference d;
    for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
        for (int c = 0; c < 2; ++c)
        {
            const auto difference = std::abs (a.getSample (c, i) - b.getSample (c, i));
            d.largest = std::max (d.largest, difference);
            if (difference > tolerance && d.firstSample < 0)
                d.firstSample = i;
        }
    return d;
}

// The plug-in's output is the engine's, to rounding.
void expectSameAsTheEngine (const juce::AudioBuffer<float>& plugin, const juce::AudioBuffer<float>& engine)
{
    ASSERT_EQ (plugin.getNumSamples(), engine.getNumSamples());
    const auto peak = peakOf (engine);
    ASSERT_GT (peak, 0.01f);
    const auto d = compare (plugin, engine, 1.0e-6f * peak);
    EXPECT_EQ (d.firstSample, -1) << "largest difference " << d.largest << " of a peak of " << peak;
}

struct TimingCase
{
    const char* name;
    double bpm;
    double rate;
    int blockSize;
};

// Every tempo at every rate with the common block size, and the extremes of block size.
std::vector<TimingCase> timingCases()
{
    std::vector<TimingCase> cases;
    for (const double bpm : { 90.0, 120.0, 160.0 })
        for (const double rate : { 44100.0, 48000.0, 96000.0 })
            cases.push_back ({ "", bpm, rate, 512 });
    for (const int blockSize : { 1, 4096 })
        cases.push_back ({ "", 120.0, 48000.0, blockSize });
    return cases;
}

struct InFormat
{
    Bundle bundle;
    TimingCase c;
};

void PrintTo (const InFormat& f, std::ostream* os)
{
    *os << f.bundle.format << ", " << f.c.bpm << " BPM, " << f.c.rate << " Hz, blocks of " << f.c.blockSize;
}

std::vector<InFormat> allTimingCases()
{
    std::vector<InFormat> all;
    for (const auto& bundle : { HostTestSupport::vst3Bundle, HostTestSupport::lv2Bundle })
        for (const auto& c : timingCases())
            all.push_back ({ bundle, c });
    return all;
}

std::string timingName (const testing::TestParamInfo<InFormat>& info)
{
    const auto& c = info.param.c;
    return std::string (info.param.bundle.format) + "_" + std::to_string ((int) c.bpm) + "bpm_" + std::to_string ((int) c.rate)
         + "Hz_blocks" + std::to_string (c.blockSize);
}

class KeysInTime : public testing::TestWithParam<InFormat> {};

// A bar of stroke keys and a General MIDI guiro part, then a rhythm held for two bars of the running
// transport: what comes out of the plug-in is what the engine plays for the same song, sample for
// sample (the engine's own tests hold its clicks to the stick's crossings and the grid).
TEST_P (KeysInTime, StrokesAndARhythmPlayAsTheEngineDoesForTheSameSong)
{
    const auto& c = GetParam().c;
    Take take;
    take.rate = c.rate;
    take.blockSize = c.blockSize;
    take.song = runningSong (c.bpm);
    const auto beat = 60.0 / c.bpm;
    take.notes = {
        { 0.0, 54, 100 }, { 0.1, 54, 0 },                           // 1/4 up
        { beat, 51, 80 }, { beat + 0.05, 51, 0 },                    // 1/16 down
        { 1.5 * beat, wexla::KeyChart::shortGuiroKey, 64 }, { 1.5 * beat + 0.01, wexla::KeyChart::shortGuiroKey, 0 },
        { 2 * beat, wexla::KeyChart::longGuiroKey, 127 }, { 2 * beat + 0.01, wexla::KeyChart::longGuiroKey, 0 },
        { 4 * beat, wexla::KeyChart::rhythmKey (1), 110 }, { 12 * beat, wexla::KeyChart::rhythmKey (1), 0 }, // cha-cha-chá
    };
    take.seconds = 13 * beat;
    if (c.blockSize == 1)
        take.seconds = 5 * beat; // one-sample blocks are slow through a plug-in format: the strokes only
    take.startLater (leadInSeconds);

    expectSameAsTheEngine (renderThroughPlugin (GetParam().bundle, take), renderOnTheEngine (take));
}

INSTANTIATE_TEST_SUITE_P (Formats, KeysInTime, testing::ValuesIn (allTimingCases()), timingName);

// ---------------------------------------------------------------------------------------------------

// The click at `at`, found within maxLag samples after it: its ridge (1 to 36) and where it starts.
struct Heard
{
    int slot;
    int start;
};

Heard hear (const std::vector<float>& audio, int at)
{
    // Search a little before the predicted sample too: identify() looks from its start onwards.
    const auto from = std::max (0, at - maxLag / 2);
    const auto match = DecodedClickBank::shared().identify (audio.data() + from, maxLag);
    if (std::getenv ("WEXLA_SHOW_MATCHES") != nullptr)
        std::cout << at << ": " << match.id << " at " << from + match.lag << " (" << match.similarity << "; next best " << match.runnerUp
                  << ", " << match.runnerUpSimilarity << ")\n";
    return { match.id.slot, from + match.lag };
}

class KeysByEar : public testing::TestWithParam<Bundle> {};

// Quiet enough that no click reaches the output's limiter, which would change the shape of a click
// that follows silence.
const std::map<juce::String, juce::String> clean { { "Compression", "0" }, { "Output Level", "0.1" } };

// Where the engine's stroke of a key crosses its ridges, in samples after the key: pressed with the
// stick at the bottom at its place (ppq) in a running song, which decides how the hand moves it.
std::vector<int> strokeCrossings (int note, double bpm, double rate, double ppq)
{
    wexla::KeyStrokes strokes (36);
    strokes.prepare (rate);
    wexla::HostTransport song;
    song.hasTempo = song.hasPosition = song.hasTimeSignature = song.isPlaying = true;
    song.bpm = bpm;
    song.ppqPosition = ppq;
    const auto numSamples = (int) (8 * 60.0 / bpm * rate);
    strokes.beginBlock (song, numSamples);
    strokes.beginSlice (0, numSamples);

    auto stick = 0.0;
    std::vector<int> crossings;
    strokes.press (note, 100, 0, stick);
    for (int i = 0; i < numSamples; ++i)
        strokes.advance (i, stick, [&] (int, float) { crossings.push_back (i); });
    return crossings;
}

// At the clicks' own rate, slow enough that each click stands alone: the whole-bar stroke at 90 BPM
// crosses a ridge every 111 ms on average; each click is the ridge predicted, where the engine's
// stick crosses it.
TEST_P (KeysByEar, EveryClickOfALongStrokeIsItsRidgeWhereTheStickCrossesIt)
{
    Take take;
    take.song = runningSong (90.0);
    take.notes = { { 0.5, 58, 100 }, { 0.6, 58, 0 } }; // long stroke up: 24 ridges in a 4/4 bar
    take.seconds = 0.5 + 4 * 60.0 / 90.0 + 0.5;
    const auto audio = DecodedClickBank::monoToIdentify (renderThroughPlugin (GetParam(), take, clean), maxLag);

    const auto start = (int) std::llround (0.5 * take.rate);
    const auto crossings = strokeCrossings (58, 90.0, take.rate, 0.5 * 90.0 / 60.0);
    ASSERT_EQ (crossings.size(), 24u);
    for (int i = 0; i < 24; ++i)
    {
        const auto predicted = start + crossings[(size_t) i];
        const auto heard = hear (audio, predicted);
        EXPECT_EQ (heard.slot, i + 1) << "click " << i;
        EXPECT_LE (std::abs (heard.start - predicted), 44) << "click " << i << " (within a millisecond)";
    }
}

// A slow sweep held over four bars of a running transport that starts in a pre-roll: every stroke
// starts on its grid position (beats 1 and 3), its first click the ridge the stroke starts from.
TEST_P (KeysByEar, AHeldRhythmStartsEveryStrokeOnTheGrid)
{
    constexpr double bpm = 100.0;
    Take take;
    take.song = runningSong (bpm, -1.0); // a beat of pre-roll
    const auto beat = 60.0 / bpm;
    take.notes = { { 0.0, wexla::KeyChart::rhythmKey (6), 100 }, { 17 * beat, wexla::KeyChart::rhythmKey (6), 0 } };
    take.seconds = 18 * beat;
    const auto audio = DecodedClickBank::monoToIdentify (renderThroughPlugin (GetParam(), take, clean), maxLag);

    // Down from ridge 18 on beat 1, back up from ridge 1 on beat 3, and so on; the first at ppq 0.
    for (int stroke = 0; stroke < 8; ++stroke)
    {
        const auto ppq = 2.0 * stroke;
        const auto predicted = (int) std::ceil ((ppq + 1.0) * beat * take.rate - 1e-6);
        const auto heard = hear (audio, predicted);
        EXPECT_EQ (heard.slot, stroke % 2 == 0 ? 18 : 1) << "stroke " << stroke;
        EXPECT_LE (std::abs (heard.start - predicted), 44) << "stroke " << stroke << " (within a millisecond)";
    }
}

// A merengue held over two bars at 100 BPM with sixteenths swung at 75 %: every second sixteenth's
// stroke starts three quarters of the way through its eighth, the others on their grid.
TEST_P (KeysByEar, SwungStrokesStartWhereTheSwingPutsThem)
{
    constexpr double bpm = 100.0;
    Take take;
    take.song = runningSong (bpm);
    const auto beat = 60.0 / bpm;
    take.notes = { { 0.0, wexla::KeyChart::rhythmKey (3), 100 }, { 8 * beat - 0.01, wexla::KeyChart::rhythmKey (3), 0 } };
    take.seconds = 9 * beat;
    auto settings = clean;
    settings["Swing"] = "75";
    const auto audio = DecodedClickBank::monoToIdentify (renderThroughPlugin (GetParam(), take, settings), maxLag);

    for (int stroke = 0; stroke < 32; ++stroke)
    {
        const auto ppq = 0.5 * (stroke / 2) + (stroke % 2 == 0 ? 0.0 : 0.375);
        const auto predicted = (int) std::ceil (ppq * beat * take.rate - 1e-6);
        EXPECT_LE (std::abs (hear (audio, predicted).start - predicted), 44) << "stroke " << stroke << " (within a millisecond)";
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, KeysByEar, testing::Values (HostTestSupport::vst3Bundle, HostTestSupport::lv2Bundle),
                          [] (const auto& info) { return std::string (info.param.format); });

// ---------------------------------------------------------------------------------------------------

struct BadSong
{
    const char* name;
    SongSettings song;
};

void PrintTo (const BadSong& song, std::ostream* os)
{
    *os << song.name;
}

std::vector<BadSong> badSongs()
{
    auto tempoChange = runningSong (120.0);
    tempoChange.tempoChanges = { { 1.3, 75.0 }, { 2.1, 180.0 } };

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    auto withTempo = [] (double bpm) { auto s = runningSong (120.0); s.bpm = bpm; return s; };
    auto withMeter = [] (int n, int d) { auto s = runningSong (120.0); s.numerator = n; s.denominator = d; return s; };
    auto noMeter = runningSong (120.0);
    noMeter.hasTimeSignature = false;
    auto noTempo = runningSong (120.0);
    noTempo.hasTempo = false;
    auto stopped = runningSong (120.0, 3.3);
    stopped.playing = false;

    return { { "tempo0", withTempo (0.0) },          { "tempoNaN", withTempo (nan) },
             { "tempo5", withTempo (5.0) },          { "tempo1000", withTempo (1000.0) },
             { "noTempo", noTempo },                 { "noMeter", noMeter },
             { "meter0over0", withMeter (0, 0) },    { "meter7over3", withMeter (7, 3) },
             { "preRoll", runningSong (120.0, -7.3) }, { "stopped", stopped },
             { "noPlayHead", SongSettings {} },      { "tempoChanges", tempoChange } };
}

class KeysWithABadSong : public testing::TestWithParam<std::tuple<Bundle, BadSong>> {};

// Nonsense from the play head, and tempo changes in the middle of a held rhythm, play as the engine's
// reading of them: finite, and the same as the engine plays, through both formats.
TEST_P (KeysWithABadSong, PlaysFiniteAndAsTheEngineDoes)
{
    Take take;
    take.song = std::get<1> (GetParam()).song;
    take.notes = { { 0.0, 60, 100 }, { 0.05, 60, 0 }, { 0.6, wexla::KeyChart::rhythmKey (3), 90 }, { 2.5, wexla::KeyChart::rhythmKey (3), 0 } };
    take.seconds = 3.0;
    take.startLater (leadInSeconds);

    const auto plugin = renderThroughPlugin (std::get<0> (GetParam()), take);
    EXPECT_EQ (OfflineRenderer::countNonFinite (plugin), 0);
    expectSameAsTheEngine (plugin, renderOnTheEngine (take));
}

INSTANTIATE_TEST_SUITE_P (Formats, KeysWithABadSong,
                          testing::Combine (testing::Values (HostTestSupport::vst3Bundle, HostTestSupport::lv2Bundle),
                                            testing::ValuesIn (badSongs())),
                          [] (const auto& info)
                          { return std::string (std::get<0> (info.param).format) + "_" + std::get<1> (info.param).name; });
// ---------------------------------------------------------------------------------------------------

struct FeelCase
{
    const char* name;
    const char* swing;
    const char* humanize;
    const char* grid;
};

class KeysWithAFeel : public testing::TestWithParam<std::tuple<Bundle, FeelCase>> {};

// A held cumbia, then stroke keys on and off the beat and a General MIDI guiro part, swung and
// humanized: the plug-in plays what the engine plays for the same song, sample for sample; a second
// render is the same to the bit; and the feel is heard (the render is not the straight one).
TEST_P (KeysWithAFeel, PlaysAsTheEngineDoesAndTheSameEveryTime)
{
    const auto& [bundle, feel] = GetParam();
    constexpr double bpm = 110.0;
    const auto beat = 60.0 / bpm;
    Take take;
    take.rate = 48000.0;
    take.blockSize = 256;
    take.song = runningSong (bpm);
    take.notes = {
        { 0.0, wexla::KeyChart::rhythmKey (4), 100 }, { 4 * beat - 0.01, wexla::KeyChart::rhythmKey (4), 0 },
        { 4.25 * beat, wexla::KeyChart::shortGuiroKey, 90 }, { 4.3 * beat, wexla::KeyChart::shortGuiroKey, 0 },
        { 4.75 * beat, 51, 70 }, { 4.8 * beat, 51, 0 },
        { 5.0 * beat, wexla::KeyChart::longGuiroKey, 110 }, { 5.1 * beat, wexla::KeyChart::longGuiroKey, 0 },
    };
    take.seconds = 7 * beat;
    take.startLater (leadInSeconds);

    const std::map<juce::String, juce::String> settings { { "Swing", feel.swing }, { "Humanize", feel.humanize }, { "Swing Grid", feel.grid } };
    const auto plugin = renderThroughPlugin (bundle, take, settings);
    const auto again = renderThroughPlugin (bundle, take, settings);
    const auto straight = renderThroughPlugin (bundle, take);

    const auto& swing = wexla::kParameterInfo[wexla::swingParameter];
    const auto& humanize = wexla::kParameterInfo[wexla::humanizeParameter];
    const std::map<wexla::ParameterIndex, float> values {
        { wexla::swingParameter, swing.normalisedFromPlain (std::stof (feel.swing)) },
        { wexla::humanizeParameter, humanize.normalisedFromPlain (std::stof (feel.humanize)) },
        { wexla::swingGridParameter, std::string (feel.grid) == "Eighths" ? 1.0f : 0.0f },
    };
    expectSameAsTheEngine (plugin, renderOnTheEngine (take, values));
    EXPECT_EQ (compare (plugin, again, 0.0f).firstSample, -1) << "a second render differs";
    EXPECT_GT (compare (plugin, straight, 0.0f).largest, 0.1f * peakOf (straight)) << "the feel is not heard";
}

const FeelCase feelCases[] = {
    { "triplet16ths_humanize50", "66.7", "50", "Sixteenths" },
    { "eighths75_humanize100", "75", "100", "Eighths" },
    { "straight_humanize100", "50", "100", "Sixteenths" },
};

INSTANTIATE_TEST_SUITE_P (Formats, KeysWithAFeel,
                          testing::Combine (testing::Values (HostTestSupport::vst3Bundle, HostTestSupport::lv2Bundle),
                                            testing::ValuesIn (feelCases)),
                          [] (const auto& info)
                          { return std::string (std::get<0> (info.param).format) + "_" + std::get<1> (info.param).name; });
} // namespace
