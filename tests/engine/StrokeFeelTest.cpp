#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/KeyChart.h"
#include "engine/KeyStrokes.h"
#include "engine/Rhythms.h"

using namespace wexla;

namespace
{
constexpr int numRidges = 36;
constexpr int merengue = 3; // sixteen sixteenths a bar, three ridges each
constexpr int cumbia = 4;   // on every beat an eighth and two sixteenths

struct Key
{
    long sample;
    int note;
    int velocity; // 0 releases
};

struct Hit
{
    long sample;
    int ridge;
    float pressure;
};

// The keys' strokes played as a host plays them, sample by sample in host blocks, with the song's
// transport at every block start (a tempo that may change at a block); every ridge the stick reaches
// is logged with its pressure.
struct FeltRun
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool playing = true;
    std::function<double (long)> bpmAt = [] (long) { return 120.0; };
    StrokeFeel feel;
    std::vector<Key> keys;
    std::vector<Hit> hits;

    void play (long totalSamples)
    {
        KeyStrokes strokes (numRidges);
        strokes.prepare (sampleRate);
        strokes.setFeel (feel);
        double ppq = 0.0, stick = 0.0;

        for (long start = 0; start < totalSamples; start += blockSize)
        {
            const auto n = (int) std::min<long> (blockSize, totalSamples - start);
            HostTransport t;
            t.hasTempo = true;
            t.bpm = bpmAt (start);
            t.hasPosition = true;
            t.ppqPosition = ppq;
            t.hasTimeSignature = true;
            t.isPlaying = playing;
            strokes.beginBlock (t, n);
            strokes.beginSlice (0, n);

            for (int i = 0; i < n; ++i)
            {
                for (const auto& k : keys)
                    if (k.sample == start + i)
                    {
                        if (k.velocity > 0)
                            strokes.press (k.note, k.velocity, i, stick);
                        else
                            strokes.release (k.note, i);
                    }

                strokes.advance (i, stick, [&] (int ridge, float pressure) { hits.push_back ({ start + i, ridge, pressure }); });
            }

            if (playing)
                ppq += n * t.bpm / 60.0 / sampleRate;
        }
    }

    // The first hit of every stroke of a rhythm whose strokes all cross `ridges` ridges.
    std::vector<Hit> strokeStarts (int ridges) const
    {
        std::vector<Hit> starts;
        for (size_t i = 0; i < hits.size(); i += (size_t) ridges)
            starts.push_back (hits[i]);
        return starts;
    }
};

StrokeFeel swungBy (double percent, SwingGrid grid, double humanize = 0.0)
{
    // Through the parameter, as a host sets it: 66.7 % is the triplet.
    Parameters::Values values = Parameters::defaultValues();
    values[swingParameter] = kParameterInfo[swingParameter].normalisedFromPlain ((float) percent);
    return { Parameters::fromValues (values).swing, grid, humanize };
}

long sampleAt (double ppq, double samplesPerQuarter) { return (long) std::ceil (ppq * samplesPerQuarter - 1.0e-6); }

struct SwingCase
{
    const char* what;
    int rhythm;
    int ridgesPerStroke[3]; // of the strokes of one beat, in order
    StrokeFeel feel;
    double beat[3];         // where those strokes play within the beat, in quarter notes
};

// Two bars of a held rhythm key, 120 BPM: every stroke plays where the swing puts it, within a sample,
// downbeats where they are written, in any host block.
TEST (Swing, OffBeatsLandOnTheSwungPlaceAndDownbeatsStay)
{
    const SwingCase cases[] = {
        { "straight sixteenths", merengue, { 3, 3, 3 }, swungBy (50.0, SwingGrid::sixteenths), { 0.0, 0.25, 0.5 } },
        { "sixteenths on the triplet", merengue, { 3, 3, 3 }, swungBy (66.7, SwingGrid::sixteenths), { 0.0, 1.0 / 3.0, 0.5 } },
        { "sixteenths at 75 %", merengue, { 3, 3, 3 }, swungBy (75.0, SwingGrid::sixteenths), { 0.0, 0.375, 0.5 } },
        // The cumbia's strokes at 0, 1/2 and 3/4 of a beat: the off-beat eighth moves, the sixteenth
        // after it keeps its place in the pair's second half.
        { "cumbia, eighths on the triplet", cumbia, { 4, 3, 3 }, swungBy (66.7, SwingGrid::eighths), { 0.0, 2.0 / 3.0, 5.0 / 6.0 } },
        { "cumbia, eighths at 75 %", cumbia, { 4, 3, 3 }, swungBy (75.0, SwingGrid::eighths), { 0.0, 0.75, 0.875 } },
    };

    for (const auto& c : cases)
        for (const int blockSize : { 64, 4096 })
        {
            FeltRun run;
            run.blockSize = blockSize;
            run.feel = c.feel;
            constexpr double spq = 24000.0;
            run.keys = { { 0, KeyChart::rhythmKey (c.rhythm), 100 }, { (long) (8 * spq) - 1, KeyChart::rhythmKey (c.rhythm), 0 } };
            run.play ((long) (9 * spq));

            // The hits in strokes, beat by beat, the first of each stroke where the swing puts it.
            const auto what = std::string (c.what) + ", blocks of " + std::to_string (blockSize);
            size_t hit = 0;
            for (int beat = 0; beat < 8; ++beat)
            {
                const auto strokesPerBeat = c.rhythm == merengue ? 4 : 3;
                for (int s = 0; s < strokesPerBeat; ++s)
                {
                    ASSERT_LT (hit, run.hits.size()) << what;
                    // Merengue's fourth sixteenth sits where its second does, an eighth later.
                    const auto within = s < 3 ? c.beat[s] : 0.5 + c.beat[1];
                    const auto expected = sampleAt (beat + within, spq);
                    EXPECT_LE (std::abs (run.hits[hit].sample - expected), 1) << what << ", beat " << beat << ", stroke " << s;
                    hit += (size_t) c.ridgesPerStroke[std::min (s, 2)];
                }
            }
            EXPECT_EQ (hit, run.hits.size()) << what << ": every stroke crosses all its ridges";
        }
}

// The song slows from 120 to 90 BPM in the middle of a bar: the off-beats after the change are swung
// at the new tempo.
TEST (Swing, FollowsATempoChangeMidBar)
{
    FeltRun run;
    run.blockSize = 480;
    run.feel = swungBy (75.0, SwingGrid::sixteenths);
    const long change = 48000; // beat 3 of the first bar
    run.bpmAt = [&] (long start) { return start < change ? 120.0 : 90.0; };
    run.keys = { { 0, KeyChart::rhythmKey (merengue), 100 } };
    run.play (change + 4 * 32000);

    const auto starts = run.strokeStarts (3);
    ASSERT_GE (starts.size(), 16u);
    EXPECT_EQ (starts[1].sample, sampleAt (0.375, 24000.0));
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (starts[(size_t) (8 + 2 * k)].sample, change + sampleAt (0.5 * k, 32000.0)) << k;
        EXPECT_LE (std::abs (starts[(size_t) (9 + 2 * k)].sample - (change + sampleAt (0.5 * k + 0.375, 32000.0))), 1) << k;
    }
}

// A stroke key's note near an off-beat of the swing grid starts its stroke where the swing puts the
// off-beat (it never plays before its note); a note on the beat plays at once.
TEST (Swing, MovesStrokeKeysOnTheOffBeatsLater)
{
    FeltRun run;
    run.feel = swungBy (75.0, SwingGrid::sixteenths);
    constexpr double spq = 24000.0;
    const int guiro = 73;
    run.keys = { { sampleAt (1.0, spq), guiro, 100 }, { sampleAt (1.25, spq), guiro, 100 }, { sampleAt (2.75, spq), guiro, 100 } };
    run.play ((long) (4 * spq));

    const auto starts = run.strokeStarts (4);
    ASSERT_EQ (starts.size(), 3u);
    EXPECT_EQ (starts[0].sample, sampleAt (1.0, spq));
    EXPECT_LE (std::abs (starts[1].sample - sampleAt (1.375, spq)), 1);
    EXPECT_LE (std::abs (starts[2].sample - sampleAt (2.875, spq)), 1);
}

struct Spread
{
    double mean = 0.0, deviation = 0.0, largest = 0.0;
};

Spread spreadOf (const std::vector<double>& values)
{
    Spread s;
    for (auto v : values)
        s.mean += v;
    s.mean /= (double) values.size();
    for (auto v : values)
    {
        s.deviation += (v - s.mean) * (v - s.mean);
        s.largest = std::max (s.largest, std::fabs (v));
    }
    s.deviation = std::sqrt (s.deviation / (double) values.size());
    return s;
}

// Over a thousand strokes of a held rhythm, the hand's touch has the spread the guide states: onsets
// 4 ms either way (never more than 12 ms), pressures 8 velocity steps (never more than 24), lengths
// 5 % (never more than 15 %), all in proportion to the amount.
TEST (Humanize, SpreadsOnsetsPressuresAndLengthsAsStated)
{
    constexpr double spq = 24000.0;
    constexpr long bars = 64;
    const auto play = [&] (double amount)
    {
        FeltRun run;
        run.feel = { 0.5, SwingGrid::sixteenths, amount };
        run.keys = { { 0, KeyChart::rhythmKey (merengue), 80 } };
        run.play ((long) (bars * 4 * spq));
        return run;
    };

    const auto even = play (0.0);
    for (const double amount : { 1.0, 0.5 })
    {
        const auto felt = play (amount);
        ASSERT_EQ (felt.hits.size(), even.hits.size()) << amount;
        const auto starts = felt.strokeStarts (3);
        ASSERT_GE (starts.size(), 1000u);

        std::vector<double> onsets, pressures, lengths;
        for (size_t i = 0; i < starts.size(); ++i)
        {
            const auto& evenFirst = even.hits[3 * i];
            const auto& evenLast = even.hits[3 * i + 2];
            onsets.push_back ((double) (starts[i].sample - evenFirst.sample) / 48000.0);
            pressures.push_back (starts[i].pressure - evenFirst.pressure);
            lengths.push_back ((double) (felt.hits[3 * i + 2].sample - starts[i].sample) / (double) (evenLast.sample - evenFirst.sample) - 1.0);
        }

        const auto onset = spreadOf (onsets);
        const auto pressure = spreadOf (pressures);
        const auto length = spreadOf (lengths);
        const auto what = "at " + std::to_string (amount);
        EXPECT_NEAR (onset.deviation, 0.004 * amount, 0.0004 * amount) << what;
        EXPECT_LE (onset.largest, 0.012 * amount + 1.0 / 48000.0) << what;
        EXPECT_NEAR (onset.mean, 0.0, 0.0005) << what;
        EXPECT_NEAR (pressure.deviation, 8.0 / 128.0 * amount, 0.8 / 128.0 * amount) << what;
        EXPECT_LE (pressure.largest, 24.0 / 128.0 * amount + 1.0e-6) << what;
        EXPECT_NEAR (length.deviation, 0.05 * amount, 0.006 * amount) << what;
        EXPECT_LE (length.largest, 0.15 * amount + 0.002) << what;
    }
}

// A stroke never starts before its note: a rhythm key pressed on a grid point, or a stroke key, starts
// at its note or later, whatever the hand draws.
TEST (Humanize, NoStrokeStartsBeforeItsNote)
{
    FeltRun run;
    run.feel = { 0.5, SwingGrid::sixteenths, 1.0 };
    constexpr double spq = 24000.0;
    std::vector<long> notes;
    for (int bar = 0; bar < 40; ++bar)
    {
        const auto on = sampleAt (4.0 * bar, spq);
        notes.push_back (on);
        run.keys.push_back ({ on, KeyChart::rhythmKey (merengue), 100 });
        run.keys.push_back ({ on + 100, KeyChart::rhythmKey (merengue), 0 }); // only the downbeat's stroke
        const auto stroke = sampleAt (4.0 * bar + 2.0 + 0.001 * bar, spq);
        notes.push_back (stroke);
        run.keys.push_back ({ stroke, 73, 100 });
    }
    run.play ((long) (41 * 4 * spq));

    // Strokes of three ridges (the merengue's) and four (the short guiro's), one per note.
    size_t hit = 0;
    for (size_t n = 0; n < notes.size(); ++n)
    {
        ASSERT_LT (hit, run.hits.size());
        EXPECT_GE (run.hits[hit].sample, notes[n]) << "note " << n;
        EXPECT_LE (run.hits[hit].sample, notes[n] + (long) (0.012 * 48000.0) + 1) << "note " << n;
        hit += n % 2 == 0 ? 3 : 4;
    }
    EXPECT_EQ (hit, run.hits.size());
}

// The song decides the feel: the same song gives the same hits in blocks of 1, 64 and 4096 samples and
// on every playback, and the same times, within a sample, at any rate.
TEST (Humanize, TheSongDecidesTheTouchWhateverTheBlocksOrTheRate)
{
    const auto play = [] (double rate, int blockSize)
    {
        FeltRun run;
        run.sampleRate = rate;
        run.blockSize = blockSize;
        run.feel = swungBy (66.7, SwingGrid::sixteenths, 1.0);
        const auto spq = rate / 2.0;
        run.keys = { { 0, KeyChart::rhythmKey (cumbia), 90 }, { sampleAt (4.0, spq) - 1, KeyChart::rhythmKey (cumbia), 0 },
                     { sampleAt (5.25, spq), 73, 100 }, { sampleAt (6.0, spq), 74, 70 }, { sampleAt (7.75, spq), 73, 100 } };
        run.play ((long) (9 * spq));
        return run.hits;
    };

    const auto reference = play (48000.0, 64);
    ASSERT_GT (reference.size(), 50u);
    for (const int blockSize : { 1, 64, 4096 })
    {
        const auto hits = play (48000.0, blockSize);
        ASSERT_EQ (hits.size(), reference.size()) << blockSize;
        for (size_t i = 0; i < hits.size(); ++i)
        {
            EXPECT_EQ (hits[i].sample, reference[i].sample) << blockSize << ", hit " << i;
            EXPECT_EQ (hits[i].pressure, reference[i].pressure) << blockSize << ", hit " << i;
        }
    }

    for (const double rate : { 44100.0, 96000.0 })
    {
        const auto hits = play (rate, 512);
        ASSERT_EQ (hits.size(), reference.size()) << rate;
        for (size_t i = 0; i < hits.size(); ++i)
            EXPECT_NEAR ((double) hits[i].sample / rate, (double) reference[i].sample / 48000.0, 1.0 / rate + 1.0 / 48000.0) << rate << ", hit " << i;
    }
}

// Without a running transport the touch still varies from stroke to stroke, and a rhythm repeats it
// from its note-on, wherever that falls.
TEST (Humanize, WithoutATransportARhythmRepeatsItsTouchFromItsKey)
{
    const auto play = [] (long press)
    {
        FeltRun run;
        run.playing = false;
        run.feel = { 0.5, SwingGrid::sixteenths, 1.0 };
        run.keys = { { press, KeyChart::rhythmKey (merengue), 100 } };
        run.play (press + 96000);
        for (auto& hit : run.hits)
            hit.sample -= press;
        return run;
    };

    const auto early = play (1000);
    const auto late = play (33333);
    ASSERT_EQ (early.hits.size(), late.hits.size());
    for (size_t i = 0; i < early.hits.size(); ++i)
    {
        EXPECT_EQ (early.hits[i].sample, late.hits[i].sample) << i;
        EXPECT_EQ (early.hits[i].pressure, late.hits[i].pressure) << i;
    }

    // Sixteenths at 120 BPM are 6000 samples apart: a human hand is not a grid.
    const auto starts = early.strokeStarts (3);
    int offGrid = 0;
    for (size_t i = 0; i < starts.size(); ++i)
        offGrid += starts[i].sample != (long) i * 6000;
    EXPECT_GT (offGrid, (int) starts.size() / 2);
}
} // namespace
