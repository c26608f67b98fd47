#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/CarvedRidges.h"
#include "engine/ClickPlayer.h"
#include "engine/KeyChart.h"
#include "engine/Rhythms.h"
#include "engine/ScrapePerformance.h"
#include "KeyedRun.h"

using namespace wexla;
using namespace KeyedRuns;

namespace
{
// A stroke's ridges in the order the stick crosses them, starting from boundary first: one click each
// at the given pressure; the samples are the stroke's own (HandStrokeTest holds them to the crossings).
std::vector<int> strokeSlots (int first, int ridges, bool up)
{
    std::vector<int> slots;
    for (int i = 0; i < ridges; ++i)
        slots.push_back ((up ? first + i : first - 1 - i) + 1);
    return slots;
}

using KeyChart::rhythmKey;

int instrumentOf (int velocity, float accent = 1.0f)
{
    return 1 + (int) (6.0f * std::min ((float) velocity / 128.0f * accent, 0.9999f));
}

void expectClicks (const std::vector<Click>& actual, const std::vector<Click>& expected, const std::string& what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_EQ (actual[i].slot, expected[i].slot) << what << ", click " << i;
        EXPECT_EQ (actual[i].sample, expected[i].sample) << what << ", click " << i;
        EXPECT_EQ (actual[i].instrument, expected[i].instrument) << what << ", click " << i;
    }
}

// ---------------------------------------------------------------------------------------------------

struct StrokeCase
{
    int note;
    double quarters; // the stroke's length
    int ridges;
    bool up;         // from the stick's resting place at the bottom
};

const StrokeCase strokeKeys[] = {
    { 48, 0.125, 3, true },  // 1/32 up
    { 51, 0.25, 4, false },  // 1/16 down
    { 54, 1.0, 9, true },    // 1/4 up
    { 57, 2.0, 12, false },  // 1/2 down
    { 58, 4.0, 24, true },   // a whole 4/4 bar
    { 60, 1.0, 36, true },   // the full stroke, first of its alternation
    { 73, 0.125, 4, true },  // General MIDI short guiro: a flick
    { 74, 0.75, 24, true },  // long guiro
};

// Every stroke key plays its ridges in order, one click each, as hard as its velocity, from its own
// sample to before its end, and the same clicks however the host cuts its blocks.
TEST (KeyStrokes, AStrokeKeyPlaysOneClickPerRidgeWithinItsLengthWhateverTheBlocks)
{
    for (const double bpm : { 90.0, 120.0, 160.0 })
        for (const double rate : { 44100.0, 48000.0, 96000.0 })
            for (const auto& c : strokeKeys)
            {
                const long at = 1000;
                const auto length = c.quarters * rate * 60.0 / bpm;
                std::vector<Click> inLongBlocks;
                for (const int blockSize : { 4096, 37, 1 })
                {
                    if (blockSize == 1 && (c.quarters > 1.0 || rate > 48000.0))
                        continue; // one-sample blocks are slow to run: the short strokes are enough

                    KeyedRun run;
                    run.sampleRate = rate;
                    run.blockSize = blockSize;
                    run.song.bpm = bpm;
                    run.key (at, at + 10, c.note, 100);
                    run.play (at + (long) length + 2000);

                    const auto what = "note " + std::to_string (c.note) + " at " + std::to_string (bpm) + " BPM, "
                                    + std::to_string (rate) + " Hz, blocks of " + std::to_string (blockSize);
                    if (blockSize != 4096)
                    {
                        expectClicks (run.recorder.clicks, inLongBlocks, what);
                        continue;
                    }

                    // The stick rests at the bottom: an up stroke starts there, a down stroke as low as fits.
                    inLongBlocks = run.recorder.clicks;
                    EXPECT_EQ (run.slots(), strokeSlots (c.up ? 0 : c.ridges, c.ridges, c.up)) << what;
                    ASSERT_EQ ((int) run.recorder.clicks.size(), c.ridges) << what;
                    EXPECT_EQ (run.recorder.clicks.front().sample, at) << what;
                    EXPECT_LT (run.recorder.clicks.back().sample, at + length) << what;
                    for (const auto& click : run.recorder.clicks)
                        EXPECT_EQ (click.instrument, instrumentOf (100)) << what;
                }
            }
}

TEST (KeyStrokes, RepeatedGuiroNotesAlternateDirectionFromWhereTheStickRests)
{
    KeyedRun run;
    const auto quarter = run.sampleRate / 2.0; // 120 BPM
    run.key (0, 100, KeyChart::shortGuiroKey, 64);
    run.key ((long) quarter, (long) quarter + 100, KeyChart::shortGuiroKey, 64);
    run.key ((long) (2 * quarter), (long) (2 * quarter) + 100, KeyChart::shortGuiroKey, 64);
    run.play ((long) (3 * quarter));

    // Up over ridges 1 to 4, back down over 4 to 1, up again.
    EXPECT_EQ (run.slots(), (std::vector<int> { 1, 2, 3, 4, 4, 3, 2, 1, 1, 2, 3, 4 }));
    // Velocity 64 presses with the fourth pressure.
    for (auto& click : run.recorder.clicks)
        EXPECT_EQ (click.instrument, 4);
    // The window's stick follows: it rests where the last stroke ended, on the carved boundary 4.
    EXPECT_FLOAT_EQ (run.performance.getPositionTarget(), (float) (CarvedRidges::boundary (4, numRidges) / numRidges));
}

TEST (KeyStrokes, ANewStrokeTakesOverFromWhereTheStickIs)
{
    const auto quarter = 48000.0 / 2.0; // 120 BPM
    const long takeOver = (long) (quarter / 2) + 5;

    // The full stroke up (36 ridges in a quarter) alone, until the next key would come.
    KeyedRun alone;
    alone.key (0, 10, 60);
    alone.play (takeOver);

    KeyedRun run;
    run.key (0, 10, 60);
    run.key (takeOver, takeOver + 10, 55); // 1/4 down, 9 ridges
    run.play ((long) (3 * quarter));

    // The full stroke plays as it does alone until the new key takes the stick, half way.
    auto expected = alone.recorder.clicks;
    ASSERT_GT (expected.size(), 8u);
    ASSERT_LT (expected.size(), 28u);

    // The down stroke starts from the carved boundary nearest the stick: the one above the ridge the
    // full stroke last played, or the one below it.
    const auto stick = (double) alone.performance.getPositionTarget() * numRidges;
    const auto below = expected.back().slot - 1;
    const auto first = std::abs (stick - CarvedRidges::boundary (below + 1, numRidges)) < std::abs (stick - CarvedRidges::boundary (below, numRidges))
                         ? below + 1
                         : below;
    ASSERT_EQ ((int) run.recorder.clicks.size(), (int) expected.size() + 9);
    EXPECT_EQ (run.recorder.clicks[expected.size()].sample, takeOver);
    for (const auto slot : strokeSlots (first, 9, false))
        expected.push_back ({ instrumentOf (100), slot, run.recorder.clicks[expected.size()].sample });
    expectClicks (run.recorder.clicks, expected, "take-over");
}

TEST (KeyStrokes, KeysOutsideTheChartPlayOneClickAtTheStick)
{
    KeyedRun run;
    run.key (100, 200, 80, 100);  // above the chart
    run.key (300, 400, 37, 100);  // a black key of the rhythm octave
    run.play (1000);
    expectClicks (run.recorder.clicks, { { instrumentOf (100), 1, 100 }, { instrumentOf (100), 1, 300 } }, "click keys");
}

TEST (KeyStrokes, AllNotesOffAndAllSoundOffStopEverything)
{
    for (const int controller : { 120, 123 })
    {
        KeyedRun run;
        run.key (0, -1, 58);                        // a long stroke, never released
        run.key (10, -1, rhythmKey (0));            // and a rhythm held, which takes over
        run.add (30000, juce::MidiMessage::controllerEvent (1, controller, 0));
        run.play (200000);

        ASSERT_FALSE (run.recorder.clicks.empty());
        EXPECT_LT (run.recorder.clicks.back().sample, 30000) << "controller " << controller;
    }
}

// ---------------------------------------------------------------------------------------------------

// Where the strokes of a rhythm start: the first click of each (a stroke plays its first ridge on its
// first sample), found as the clicks that begin a new run of the rhythm's strokes.
std::vector<long> strokeStarts (const Rhythm& rhythm, long from, long to, double samplesPerQuarter, double firstPpq)
{
    std::vector<long> starts;
    for (double bar = std::floor (firstPpq / 4.0) * 4.0;; bar += 4.0)
    {
        for (int i = 0; i < rhythm.numStrokes; ++i)
        {
            const auto ppq = bar + (double) rhythm.strokes[(size_t) i].startTick / Rhythm::ticksPerQuarter;
            const auto sample = (long) std::ceil ((ppq - firstPpq) * samplesPerQuarter - 1e-6);
            if (sample >= to)
                return starts;
            if (sample >= from)
                starts.push_back (sample);
        }
    }
}

bool hasClickAt (const KeyedRun& run, long sample)
{
    for (auto& c : run.recorder.clicks)
        if (c.sample == sample)
            return true;
    return false;
}

TEST (KeyStrokes, AHeldRhythmPutsEveryStrokeOnItsGridPositionWhileTheTransportRuns)
{
    for (int r = 0; r < Rhythms::count; ++r)
        for (const double bpm : { 93.0, 140.0 })
            for (const int blockSize : { 64, 1000, 4096 })
            {
                KeyedRun run;
                run.blockSize = blockSize;
                run.song.bpm = bpm;
                run.song.playing = true;
                run.song.startPpq = -0.5; // half a beat of pre-roll
                const auto spq = run.sampleRate * 60.0 / bpm;
                const long press = (long) std::ceil (0.5 * spq); // on the first downbeat
                const long fourBars = (long) (16 * spq);
                run.key (press, press + fourBars, rhythmKey (r), 100);
                run.play (press + fourBars + (long) (2 * spq));

                const auto& rhythm = Rhythms::get (r);
                const auto expected = strokeStarts (rhythm, press, press + fourBars, spq, -0.5);
                const auto what = std::string (rhythm.name) + " at " + std::to_string (bpm) + " BPM, blocks of " + std::to_string (blockSize);
                ASSERT_EQ ((int) expected.size(), 4 * rhythm.numStrokes) << what;
                for (auto sample : expected)
                    EXPECT_TRUE (hasClickAt (run, sample)) << what << ": no stroke at " << sample;

                // Strokes each play their ridges and nothing else: as many clicks as the bars' ridges.
                int ridges = 0;
                for (int i = 0; i < rhythm.numStrokes; ++i)
                    ridges += rhythm.strokes[(size_t) i].ridges;
                EXPECT_EQ ((int) run.recorder.clicks.size(), 4 * ridges) << what;
            }
}

TEST (KeyStrokes, ARhythmKeyPressedLateJoinsTheGridAtItsNextStroke)
{
    KeyedRun run;
    run.song.playing = true; // 120 BPM from ppq 0: a quarter is 24000 samples
    run.key (30000, 100000, rhythmKey (0)); // long-short-short, pressed between grid points
    run.play (120000);

    // Its grid: 0 long, 1 short, 1.5 short, 2 long, 3 short, 3.5 short, ... The first after 1.25
    // quarters is the short stroke at 1.5 (36000).
    ASSERT_FALSE (run.recorder.clicks.empty());
    EXPECT_EQ (run.recorder.clicks.front().sample, 36000);
}

TEST (KeyStrokes, WithoutATransportARhythmStartsOnItsKeyAtTheHostsTempo)
{
    struct Case
    {
        const char* what;
        bool hasTempo;
        double bpm;
        double expectedBpm;
    };
    const Case cases[] = {
        { "the host's tempo", true, 100.0, 100.0 },
        { "no tempo", false, 0.0, 120.0 },
        { "a tempo of 0", true, 0.0, 120.0 },
        { "NaN", true, std::numeric_limits<double>::quiet_NaN(), 120.0 },
        { "infinity", true, std::numeric_limits<double>::infinity(), 120.0 },
        { "negative", true, -90.0, 120.0 },
        { "below 20", true, 5.0, 20.0 },
        { "above 400", true, 1000.0, 400.0 },
    };

    for (const auto& c : cases)
    {
        KeyedRun run;
        run.song.hasTempo = c.hasTempo;
        run.song.bpm = c.bpm;
        const long press = 777;
        const auto spq = run.sampleRate * 60.0 / c.expectedBpm;
        const long length = (long) (4 * spq);
        run.key (press, press + length, rhythmKey (3)); // merengue: a stroke per sixteenth
        run.play (press + length + 1000);

        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE (hasClickAt (run, press + (long) std::ceil (i * spq / 4.0 - 1e-6))) << c.what << ", sixteenth " << i;
        EXPECT_EQ ((int) run.recorder.clicks.size(), 16 * 3) << c.what;
    }
}

TEST (KeyStrokes, OddTimeSignaturesCutThePatternAtTheSongsBar)
{
    struct Case
    {
        const char* what;
        bool has;
        int numerator, denominator;
        double barQuarters;
    };
    const Case cases[] = {
        { "3/4", true, 3, 4, 3.0 },
        { "6/8", true, 6, 8, 3.0 },
        { "missing", false, 0, 0, 4.0 },
        { "0/4", true, 0, 4, 4.0 },
        { "4/0", true, 4, 0, 4.0 },
        { "7/3", true, 7, 3, 4.0 },
        { "-4/4", true, -4, 4, 4.0 },
    };

    for (const auto& c : cases)
    {
        KeyedRun run;
        run.song.playing = true;
        run.song.hasTimeSignature = c.has;
        run.song.numerator = c.numerator;
        run.song.denominator = c.denominator;
        const auto spq = run.sampleRate / 2.0;
        run.key (0, (long) (8 * spq), rhythmKey (5)); // shuffle: a long stroke on every beat
        run.play ((long) (8 * spq));

        // Beats 1 to 4 of the pattern from every bar line: with a bar of 3 quarters the fourth is cut.
        std::vector<long> expected;
        for (double bar = 0; bar < 8.0; bar += c.barQuarters)
            for (int beat = 0; beat < 4 && beat < c.barQuarters && bar + beat < 8.0; ++beat)
                expected.push_back ((long) std::ceil ((bar + beat) * spq - 1e-6));

        for (auto sample : expected)
            EXPECT_TRUE (hasClickAt (run, sample)) << c.what << ": no stroke at " << sample;
        EXPECT_EQ ((int) run.recorder.clicks.size(), (int) expected.size() * (8 + 3)) << c.what;
    }
}

TEST (KeyStrokes, ATempoChangeMovesTheLaterStrokesOfARhythm)
{
    KeyedRun run;
    run.song.playing = true;
    run.blockSize = 480;
    const long change = 48000; // two beats at 120 BPM, then 60 BPM
    run.song.bpmAt = [&] (long blockStart) { return blockStart < change ? 120.0 : 60.0; };
    run.key (0, 200000, rhythmKey (6)); // slow sweep: strokes on beats 1 and 3
    run.play (200000);

    // Beat 3 falls at the change (ppq 2); the next bar's beat 1 two beats of 60 BPM later.
    EXPECT_TRUE (hasClickAt (run, 0));
    EXPECT_TRUE (hasClickAt (run, change));
    EXPECT_TRUE (hasClickAt (run, change + 2 * 48000));
}

TEST (KeyStrokes, ReleasingARhythmKeyEndsItAfterTheStrokeInProgress)
{
    KeyedRun run;
    run.song.playing = true; // quarters of 24000 samples
    run.key (0, 30000, rhythmKey (6)); // slow sweep: 18 ridges in a half note
    run.play (200000);

    // The first sweep runs its 18 ridges to the end of the half note; nothing follows.
    EXPECT_EQ (run.recorder.clicks.size(), 18u);
    EXPECT_LT (run.recorder.clicks.back().sample, 48000);
}

TEST (KeyStrokes, TheWheelTakesTheStickFromAStroke)
{
    KeyedRun alone;
    alone.key (0, 10, 58); // a whole-bar stroke up over 24 ridges: 96000 samples
    alone.play (100000);

    KeyedRun run;
    run.key (0, 10, 58);
    run.add (20000, juce::MidiMessage::controllerEvent (1, 1, 10));
    run.play (100000);

    // The stroke plays as it would alone until 20000; the wheel ramps the stick back down with no key
    // held: silence.
    std::vector<Click> expected;
    for (const auto& c : alone.recorder.clicks)
        if (c.sample < 20000)
            expected.push_back (c);
    ASSERT_GE (expected.size(), 2u);
    ASSERT_LT (expected.size(), 24u);
    expectClicks (run.recorder.clicks, expected, "the wheel's move");
}
} // namespace
