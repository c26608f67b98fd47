// Strokes of the keys as a hand plays them on a carved body: the clicks' timing against the figures
// measured on a played guiro, and the motion that puts each click where the stick crosses a ridge.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

#include "engine/CarvedRidges.h"
#include "engine/KeyChart.h"
#include "engine/KeyStrokes.h"

using namespace wexla;

namespace
{
constexpr int numRidges = 36;

struct Press
{
    long sample;
    int note;
};

struct HeardClick
{
    int ridge;
    long sample;
    bool operator== (const HeardClick& o) const { return ridge == o.ridge && sample == o.sample; }
};

std::ostream& operator<< (std::ostream& os, const HeardClick& c)
{
    return os << "{ridge " << c.ridge << " at " << c.sample << "}";
}

// Keys played on KeyStrokes alone, sample by sample, in host blocks: every click, and where the
// stick stands after every sample.
struct StrokeTake
{
    double rate = 44100.0;
    double bpm = 120.0;
    bool playing = false; // on the song's bar and beat, from its start
    double stickBefore = 0.0;
    std::vector<Press> presses;

    std::vector<HeardClick> clicks;
    std::vector<double> positions;

    double samplesPerQuarter() const { return rate * 60.0 / bpm; }

    void play (KeyStrokes& strokes, long totalSamples)
    {
        constexpr int blockSize = 512;
        strokes.prepare (rate);
        clicks.clear();
        positions.clear();

        double stick = stickBefore;
        size_t nextPress = 0;
        for (long start = 0; start < totalSamples; start += blockSize)
        {
            const auto n = (int) std::min<long> (blockSize, totalSamples - start);
            HostTransport transport;
            transport.hasTempo = transport.hasPosition = transport.hasTimeSignature = true;
            transport.bpm = bpm;
            transport.ppqPosition = start / samplesPerQuarter();
            transport.isPlaying = playing;
            strokes.beginBlock (transport, n);
            strokes.beginSlice (0, n);

            for (int i = 0; i < n; ++i)
            {
                for (; nextPress < presses.size() && presses[nextPress].sample == start + i; ++nextPress)
                    strokes.press (presses[nextPress].note, 100, i, stick);
                strokes.advance (i, stick, [&] (int ridge, float) { clicks.push_back ({ ridge, start + i }); });
                positions.push_back (stick);
            }
        }
    }

    std::vector<HeardClick> play (long totalSamples)
    {
        KeyStrokes strokes (numRidges);
        play (strokes, totalSamples);
        return clicks;
    }
};

// The coefficient of variation of the gaps between successive points.
double variationOfGaps (const std::vector<double>& points)
{
    std::vector<double> gaps;
    for (size_t i = 1; i < points.size(); ++i)
        gaps.push_back (points[i] - points[i - 1]);
    const auto mean = std::accumulate (gaps.begin(), gaps.end(), 0.0) / (double) gaps.size();
    auto squares = 0.0;
    for (const auto g : gaps)
        squares += (g - mean) * (g - mean);
    return std::sqrt (squares / (double) gaps.size()) / mean;
}

std::vector<double> samplesOf (const std::vector<HeardClick>& clicks)
{
    std::vector<double> samples;
    for (const auto& c : clicks)
        samples.push_back ((double) c.sample);
    return samples;
}

double meanGap (const std::vector<HeardClick>& stroke, size_t firstGap, size_t numGaps)
{
    return (double) (stroke[firstGap + numGaps].sample - stroke[firstGap].sample) / (double) numGaps;
}

struct TempoAndRate
{
    double bpm, rate;
};

const TempoAndRate tempiAndRates[] = { { 100.0, 44100.0 }, { 100.0, 96000.0 }, { 120.0, 44100.0 }, { 120.0, 96000.0 } };

// A General MIDI guiro part, eight notes of each, a quarter apart, in a running song: the long
// guiro's teeth are uneven as a played one's (the gaps' variation of a recording is 0.3 to 0.5; an
// even stroke's below 0.05) at 55 to 110 teeth a second, slower at both ends than in the middle, and
// the short guiro is a flick of 3 or 4 teeth within 60 ms at 120 BPM.
TEST (HandStroke, GuiroNotesHaveTheTimingOfAPlayedGuiro)
{
    constexpr int notes = 8;
    for (const auto& c : tempiAndRates)
        for (const int note : { KeyChart::longGuiroKey, KeyChart::shortGuiroKey })
        {
            StrokeTake take;
            take.rate = c.rate;
            take.bpm = c.bpm;
            take.playing = true;
            const auto quarter = take.samplesPerQuarter();
            for (int i = 0; i < notes; ++i)
                take.presses.push_back ({ (long) std::ceil (i * quarter), note });
            const auto clicks = take.play ((long) ((notes + 1) * quarter));

            const auto ridges = KeyChart::roleOf (note).stroke.ridges;
            ASSERT_EQ ((int) clicks.size(), notes * ridges);
            const auto what = std::to_string (note) + " at " + std::to_string ((int) c.bpm) + " BPM, " + std::to_string ((int) c.rate) + " Hz";

            if (note == KeyChart::shortGuiroKey)
            {
                EXPECT_GE (ridges, 3);
                EXPECT_LE (ridges, 4);
            }

            auto lowest = 1.0e9, highest = 0.0, slowest = 1.0e9, fastest = 0.0;
            for (int i = 0; i < notes; ++i)
            {
                const std::vector<HeardClick> stroke (clicks.begin() + i * ridges, clicks.begin() + (i + 1) * ridges);
                const auto span = (double) (stroke.back().sample - stroke.front().sample) / c.rate;
                if (note == KeyChart::shortGuiroKey)
                {
                    EXPECT_LE (span, 0.060 * 120.0 / c.bpm) << what << ", stroke " << i;
                    lowest = std::min (lowest, span * 1000.0);
                    highest = std::max (highest, span * 1000.0);
                    continue;
                }

                const auto variation = variationOfGaps (samplesOf (stroke));
                EXPECT_GE (variation, 0.12) << what << ", stroke " << i;
                EXPECT_LE (variation, 0.5) << what << ", stroke " << i;
                lowest = std::min (lowest, variation);
                highest = std::max (highest, variation);

                const auto teethPerSecond = (ridges - 1) / span;
                slowest = std::min (slowest, teethPerSecond);
                fastest = std::max (fastest, teethPerSecond);
                if (c.bpm == 120.0)
                {
                    EXPECT_GE (teethPerSecond, 55.0) << what << ", stroke " << i;
                    EXPECT_LE (teethPerSecond, 110.0) << what << ", stroke " << i;
                }
                // From the key to the stick at rest on its end boundary.
                const auto press = take.presses[(size_t) i].sample;
                const auto rest = take.positions[(size_t) std::ceil ((i + 1) * quarter) - 1]; // before the next key
                auto moving = press;
                while (take.positions[(size_t) moving] != rest)
                    ++moving;
                EXPECT_GE ((double) (moving + 1 - press) / c.rate, 0.3) << what << ", stroke " << i;
                EXPECT_LE ((double) (moving + 1 - press) / c.rate, 0.5) << what << ", stroke " << i;

                // The hand gathers speed and eases off: the first and last teeth come slower than the middle ones.
                const auto middle = meanGap (stroke, ridges / 2 - 3, 6);
                EXPECT_GT (meanGap (stroke, 0, 3), 1.25 * middle) << what << ", stroke " << i;
                EXPECT_GT (meanGap (stroke, ridges - 4, 3), 1.25 * middle) << what << ", stroke " << i;
            }

            if (note == KeyChart::shortGuiroKey)
                std::cout << what << ": teeth within " << lowest << " to " << highest << " ms" << std::endl;
            else
                std::cout << what << ": gaps' variation " << lowest << " to " << highest << ", " << slowest << " to " << fastest
                          << " teeth a second" << std::endl;
        }
}

// The body as carved: its ends where an even body's are, every ridge 0.75 to 1.25 ridges wide, and
// their widths varying as a hand-made instrument's do (an even body's would not vary at all).
TEST (HandStroke, TheRidgesAreCarvedUnevenlyBetweenTheBodysEnds)
{
    EXPECT_EQ (CarvedRidges::boundary (0, numRidges), 0.0);
    EXPECT_EQ (CarvedRidges::boundary (numRidges, numRidges), (double) numRidges);

    std::vector<double> boundaries { 0.0 };
    for (int k = 1; k <= numRidges; ++k)
    {
        boundaries.push_back (CarvedRidges::boundary (k, numRidges));
        const auto width = boundaries[(size_t) k] - boundaries[(size_t) k - 1];
        EXPECT_GE (width, 0.75) << "ridge " << k - 1;
        EXPECT_LE (width, 1.25) << "ridge " << k - 1;
    }
    EXPECT_GE (variationOfGaps (boundaries), 0.05);
}

struct StrokeKey
{
    int note;
    double stickBefore; // where the stick stands when the key is pressed
};

// Every single stroke key, up and down, from a boundary, from between two, and from where it does not fit.
const StrokeKey strokeKeys[] = {
    { 48, 0.0 },   { 49, 20.0 }, { 50, 7.4 },  { 51, 33.0 }, { 52, 12.55 }, { 53, 6.0 },  { 54, 0.0 },  { 55, 36.0 },
    { 56, 19.6 },  { 57, 12.0 }, { 58, 3.0 },  { 59, 30.0 }, { 60, 0.0 },   { 48, 35.9 }, { 59, 2.2 },
    { KeyChart::shortGuiroKey, 17.0 }, { KeyChart::longGuiroKey, 5.3 },
};

// The boundary nearest to a position, over the whole body.
int nearestBoundary (double position)
{
    int nearest = 0;
    for (int k = 1; k <= numRidges; ++k)
        if (std::abs (position - CarvedRidges::boundary (k, numRidges)) < std::abs (position - CarvedRidges::boundary (nearest, numRidges)))
            nearest = k;
    return nearest;
}

bool hasReached (double position, double boundary, bool up)
{
    return up ? position >= boundary : position <= boundary;
}

// Each stroke key: its ridges in order from the boundary nearest the stick (moved as little as
// needed to fit), one click each, the first on the key's sample and the last before the stroke's
// end; every click on the sample where the stick's reported position reaches the carved boundary it
// crosses, the stick moving one way only and coming to rest on its end boundary at the stroke's end.
TEST (HandStroke, EveryClickFallsWhereTheStickCrossesACarvedBoundary)
{
    for (const double rate : { 44100.0, 96000.0 })
        for (const auto& key : strokeKeys)
        {
            const auto shape = KeyChart::roleOf (key.note).stroke;
            StrokeTake take;
            take.rate = rate;
            take.stickBefore = key.stickBefore;
            constexpr long press = 300;
            take.presses = { { press, key.note } };
            const auto length = (shape.wholeBar ? 4.0 : shape.quarters) * take.samplesPerQuarter();
            const auto last = press + (long) std::ceil (length) - 1; // the stroke's last sample
            const auto clicks = take.play (last + 100);

            const auto what = "note " + std::to_string (key.note) + " from " + std::to_string (key.stickBefore) + " at "
                            + std::to_string ((int) rate) + " Hz";
            const auto up = shape.direction != StrokeDirection::down; // the alternating keys start upwards
            const auto first = up ? std::min (nearestBoundary (key.stickBefore), numRidges - shape.ridges)
                                  : std::max (nearestBoundary (key.stickBefore), shape.ridges);
            const auto boundaryAt = [&] (int k) { return CarvedRidges::boundary (k, numRidges); };

            ASSERT_EQ ((int) clicks.size(), shape.ridges) << what;
            EXPECT_EQ (clicks.front().sample, press) << what;
            EXPECT_LT (clicks.back().sample, press + length) << what;
            EXPECT_EQ (take.positions[(size_t) press], boundaryAt (first)) << what;

            for (int i = 0; i < shape.ridges; ++i)
            {
                const auto& click = clicks[(size_t) i];
                EXPECT_EQ (click.ridge, up ? first + i : first - 1 - i) << what << ", click " << i;
                const auto crossed = boundaryAt (up ? first + i : first - i);
                EXPECT_TRUE (hasReached (take.positions[(size_t) click.sample], crossed, up)) << what << ", click " << i;
                if (click.sample > press)
                {
                    EXPECT_FALSE (hasReached (take.positions[(size_t) click.sample - 1], crossed, up)) << what << ", click " << i;
                }
            }

            for (auto s = press + 1; s <= last; ++s)
                ASSERT_TRUE (hasReached (take.positions[(size_t) s], take.positions[(size_t) s - 1], up)) << what << ", sample " << s;

            const auto end = boundaryAt (up ? first + shape.ridges : first - shape.ridges);
            EXPECT_FALSE (hasReached (take.positions[(size_t) last - 1], end, up)) << what << ": at rest before its end";
            EXPECT_EQ (take.positions[(size_t) last], end) << what;
            EXPECT_EQ (take.positions.back(), end) << what;
        }
}

// The same keys play the same clicks on every render, from a fresh start or after a preparation; each
// stroke has a hand of its own (the same stroke played again falls differently); and while the song
// runs, a stroke plays the same at its place in the song whatever played before it.
TEST (HandStroke, ARenderRepeatsExactlyAndEveryStrokeHasAHandOfItsOwn)
{
    for (const bool playing : { false, true })
    {
        StrokeTake take;
        take.playing = playing;
        const auto quarter = (long) take.samplesPerQuarter();
        // Up from 0, back down, up from 0 again.
        take.presses = { { 0, KeyChart::longGuiroKey }, { quarter, KeyChart::longGuiroKey }, { 2 * quarter, KeyChart::longGuiroKey } };
        const auto clicks = take.play (3 * quarter);
        const auto positions = take.positions;

        KeyStrokes strokes (numRidges);
        take.play (strokes, quarter / 2); // half a render, then the whole one again after the preparation
        take.play (strokes, 3 * quarter);
        EXPECT_EQ (take.clicks, clicks) << (playing ? "running" : "free");
        EXPECT_EQ (take.positions, positions) << (playing ? "running" : "free");

        ASSERT_EQ (clicks.size(), 72u);
        auto differ = false;
        for (size_t i = 0; i < 24; ++i)
        {
            EXPECT_EQ (clicks[i].ridge, clicks[48 + i].ridge);
            differ = differ || clicks[i].sample != clicks[48 + i].sample - 2 * quarter;
        }
        EXPECT_TRUE (differ) << (playing ? "running" : "free") << ": two strokes moved by the same hand";
    }

    // A half-note stroke up from 0 on beat 3, alone and after a short stroke that brings the stick back to 0.
    StrokeTake alone;
    alone.playing = true;
    const auto quarter = (long) alone.samplesPerQuarter();
    alone.presses = { { 2 * quarter, 56 } };
    auto after = alone;
    after.presses.insert (after.presses.begin(), { 0, 49 }); // down over 3 ridges to 0
    const auto afterClicks = after.play (5 * quarter);
    ASSERT_EQ (afterClicks.size(), 3u + 12u);
    EXPECT_EQ (std::vector<HeardClick> (afterClicks.begin() + 3, afterClicks.end()), alone.play (5 * quarter));
}

// A take at 44.1 and at 96 kHz: every click at the same time, within a sample of the lower rate.
TEST (HandStroke, ClicksFallAtTheSameTimesAtEveryRate)
{
    for (const bool playing : { false, true })
    {
        std::vector<double> seconds[2];
        const double rates[] = { 44100.0, 96000.0 };
        for (int r = 0; r < 2; ++r)
        {
            StrokeTake take;
            take.rate = rates[r];
            take.playing = playing;
            const auto at = [&] (double t) { return (long) std::llround (t * take.rate); };
            take.presses = { { at (0.1), KeyChart::longGuiroKey }, { at (0.6), KeyChart::shortGuiroKey }, { at (0.8), 58 }, { at (3.0), 60 } };
            for (const auto& click : take.play (at (3.6)))
                seconds[r].push_back ((double) click.sample / take.rate);
        }

        ASSERT_EQ (seconds[0].size(), 24u + 4u + 24u + 36u);
        ASSERT_EQ (seconds[0].size(), seconds[1].size());
        for (size_t i = 0; i < seconds[0].size(); ++i)
            EXPECT_NEAR (seconds[0][i], seconds[1][i], 1.0 / 44100.0 + 1.0e-9) << (playing ? "running" : "free") << ", click " << i;
    }
}
} // namespace
