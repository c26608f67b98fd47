#include "KeyStrokes.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace wexla
{
namespace
{
// A grid point this close before a key or a block start still plays, at once: hosts round a note on
// the beat to a sample either side of it, and a loop may land just after a point.
constexpr double lateness = 0.010; // seconds

// A block that starts further than this from where the last one ended is a jump of the transport.
constexpr double jumpTolerance = 0.001; // seconds

constexpr float strongestPressure = 0.9999f;

constexpr double gridMargin = 1.0e-7; // quarter notes
} // namespace

void KeyStrokes::prepare (double rate) noexcept
{
    sampleRate = std::isfinite (rate) && rate > 0.0 ? rate : 44100.0;
    stopAll();
    hand.restart();
    lastStrokeUp = false; // a render starts its alternation upwards, as the last one did
    hasPreviousBlock = false;
    lastKnown = {};
    blockPpq = slicePpq = 0.0;
}

void KeyStrokes::stopAll() noexcept
{
    motion.stop();
    rhythmKey = -1;
}

void KeyStrokes::beginBlock (const HostTransport& given, int numSamples) noexcept
{
    // A block the host says nothing about (some hosts send the position only when it changes)
    // continues the last one it did.
    const auto saysNothing = ! given.hasTempo && ! given.hasPosition && ! given.hasTimeSignature && ! given.isPlaying;
    const auto& transport = saysNothing ? lastKnown : given;
    if (! saysNothing)
        lastKnown = given;

    samplesPerQuarter = sampleRate * 60.0 / SongTime::bpm (transport);
    barQuarters = SongTime::barQuarters (transport);

    const auto continuing = hasPreviousBlock && previousLocked;
    if (transport.isPlaying && SongTime::hasUsablePosition (transport))
    {
        locked = true;
        blockPpq = saysNothing && continuing ? previousEndPpq : transport.ppqPosition;
        barAnchor = saysNothing && continuing ? std::floor (blockPpq / barQuarters) * barQuarters
                                              : SongTime::barStart (transport, blockPpq, barQuarters);
    }
    else
    {
        // Free: the clock runs on from the last block, and a rhythm key sets it to its own start.
        locked = false;
        blockPpq = hasPreviousBlock ? previousEndPpq : 0.0;
        barAnchor = 0.0;
    }

    // A jump of the transport (a loop, a locate) or a change between free and locked forgets which
    // grid points have played.
    const auto jumped = std::fabs (blockPpq - previousEndPpq) * samplesPerQuarter > jumpTolerance * sampleRate;
    if (! hasPreviousBlock || locked != previousLocked || jumped)
        lastStartedPpq = -HUGE_VAL;

    previousEndPpq = blockPpq + std::max (numSamples, 0) / samplesPerQuarter;
    previousLocked = locked;
    hasPreviousBlock = true;

    slicePpq = blockPpq;
    sliceSamples = 0;
}

void KeyStrokes::beginSlice (int firstSample, int numSamples) noexcept
{
    slicePpq = blockPpq + firstSample / samplesPerQuarter;
    sliceSamples = numSamples;

    if (rhythmKey >= 0)
        scheduleFrom (std::max (lastStartedPpq, slicePpq - lateness * sampleRate / samplesPerQuarter));
}

bool KeyStrokes::press (int note, int velocity, int sample, double stickRidges) noexcept
{
    const auto role = KeyChart::roleOf (note);
    const auto pressure = std::clamp ((float) velocity / 128.0f, 0.0f, strongestPressure);

    switch (role.kind)
    {
        case KeyRole::Kind::click:
            return false;

        case KeyRole::Kind::stroke:
            rhythmKey = -1;
            startStroke (role.stroke, pressure, stickRidges, ppqAt (sample));
            return true;

        case KeyRole::Kind::rhythm:
            break;
    }

    rhythmKey = note;
    rhythm = role.rhythm;
    rhythmVelocity = pressure;
    motion.stop();

    if (! locked)
    {
        // The pattern starts here: the free clock reads 0 at this sample.
        const auto pressPpq = ppqAt (sample);
        blockPpq -= pressPpq;
        slicePpq -= pressPpq;
        previousEndPpq -= pressPpq;
        barAnchor = 0.0;
    }

    lastStartedPpq = -HUGE_VAL;
    scheduleFrom (ppqAt (sample) - lateness * sampleRate / samplesPerQuarter);
    nextRhythmSample = std::max (nextRhythmSample, sample);
    return true;
}

void KeyStrokes::release (int note) noexcept
{
    if (note == rhythmKey)
        rhythmKey = -1;
}

void KeyStrokes::startStroke (const StrokeShape& shape, float pressure, double stickRidges, double ppq) noexcept
{
    auto up = shape.direction == StrokeDirection::up;
    if (shape.direction == StrokeDirection::alternate)
        up = ! lastStrokeUp;
    lastStrokeUp = up;

    // On the song's bar and beat, a stroke's place in the song decides how the hand moves it.
    if (locked)
        hand.restartAt (ppq);

    const auto quarters = shape.wholeBar ? barQuarters : shape.quarters;
    motion.start (CarvedRidges::nearestBoundary (stickRidges, numRidges), shape.ridges, up, quarters * samplesPerQuarter, numRidges,
                  pressure, hand.nextStroke());
}

void KeyStrokes::startRhythmStroke (double stickRidges) noexcept
{
    const auto& stroke = Rhythms::get (rhythm).strokes[(size_t) nextPoint.stroke];
    const StrokeShape shape { (double) stroke.lengthTicks / Rhythm::ticksPerQuarter, false, stroke.ridges, stroke.direction };
    startStroke (shape, std::min (rhythmVelocity * stroke.accent, strongestPressure), stickRidges, nextPoint.ppq);

    lastStartedPpq = nextPoint.ppq;
    scheduleFrom (nextPoint.ppq);
}

KeyStrokes::GridPoint KeyStrokes::firstGridPointFrom (double ppq) const noexcept
{
    // The pattern restarts at every bar of the song and repeats within a bar longer than itself; a
    // bar shorter than the pattern cuts it.
    const auto& pattern = Rhythms::get (rhythm);
    const auto patternQuarters = pattern.lengthQuarters();
    auto barStart = barAnchor + std::floor ((ppq - barAnchor) / barQuarters) * barQuarters;

    for (int bars = 0; bars < 3; ++bars, barStart += barQuarters)
    {
        const auto barEnd = barStart + barQuarters;
        const auto into = std::max (ppq - barStart, 0.0);
        auto repeatStart = barStart + std::floor (into / patternQuarters) * patternQuarters;

        for (; repeatStart < barEnd; repeatStart += patternQuarters)
        {
            for (int i = 0; i < pattern.numStrokes; ++i)
            {
                const auto at = repeatStart + (double) pattern.strokes[(size_t) i].startTick / Rhythm::ticksPerQuarter;
                if (at >= barEnd)
                    break;
                if (at >= ppq)
                    return { at, i };
            }
        }
    }

    return { HUGE_VAL, 0 };
}

void KeyStrokes::scheduleFrom (double ppq) noexcept
{
    // After the last stroke started, so that no grid point plays twice: by a margin far below a sample
    // that double arithmetic keeps at any usable position (the next representable number would be
    // flushed to zero near 0, where the audio thread runs without denormals).
    const auto from = std::max (ppq, lastStartedPpq + gridMargin);

    nextPoint = firstGridPointFrom (from);
    const auto offset = std::ceil ((nextPoint.ppq - slicePpq) * samplesPerQuarter - 1.0e-6);
    nextRhythmSample = offset < (double) sliceSamples ? std::max ((int) offset, 0) : INT_MAX;
}
} // namespace wexla
