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
    blockStartSample = nextBlockStartSample = sliceStartSample = 0;
    freeStrokeCount = 0;
}

void KeyStrokes::stopAll() noexcept
{
    motion.stop();
    waiting.active = false;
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
    blockStartSample = nextBlockStartSample;
    nextBlockStartSample += std::max (numSamples, 0);
    sliceStartSample = blockStartSample;
}

void KeyStrokes::beginSlice (int firstSample, int numSamples) noexcept
{
    slicePpq = blockPpq + firstSample / samplesPerQuarter;
    sliceSamples = numSamples;
    sliceStartSample = blockStartSample + firstSample;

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
            pressStrokeKey (note, role.stroke, pressure, sample, stickRidges);
            return true;

        case KeyRole::Kind::rhythm:
            break;
    }

    rhythmKey = note;
    rhythmReleased = false;
    rhythm = role.rhythm;
    rhythmVelocity = pressure;
    motion.stop();
    waiting.active = false;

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

void KeyStrokes::release (int note, int sample) noexcept
{
    if (note != rhythmKey)
        return;

    // Written before the key went up, at the sample the rhythm's grid puts it.
    const auto writtenBefore = sampleOf (nextPoint.ppq) < (double) sample;
    if (writtenBefore && nextRhythmSample > sample)
        rhythmReleased = true;
    else
        rhythmKey = -1;
}

void KeyStrokes::pressStrokeKey (int note, const StrokeShape& shape, float pressure, int sample, double stickRidges) noexcept
{
    waiting.active = false;
    const auto ppq = ppqAt (sample);
    auto quarters = shape.wholeBar ? barQuarters : shape.quarters;

    // On the song's grid the stroke swings as a rhythm's would and its touch comes from its place;
    // off it there is no grid to swing, and the touch comes from the count of such strokes.
    auto delayQuarters = 0.0;
    HumanTouch touch;
    if (locked)
    {
        const auto swung = Swing::place (ppq - barStartOf (ppq), quarters, barQuarters, feel);
        delayQuarters = swung.delay;
        quarters = swung.length;
        touch = HumanTouch::of (HumanTouch::keyAt (ppq, note), feel.humanize);
    }
    else
    {
        touch = HumanTouch::of ((freeStrokeCount++ << 8) ^ (uint64_t) note, feel.humanize);
    }

    // The note has arrived: the hand can only be late for it.
    const auto delaySamples = std::ceil (delayQuarters * samplesPerQuarter + std::fabs (touch.seconds) * sampleRate - 1.0e-6);
    const auto touched = std::clamp ((float) (pressure + touch.pressure), 0.0f, strongestPressure);
    quarters *= touch.lengthScale;

    if (delaySamples < 1.0)
    {
        startStroke (shape, touched, stickRidges, ppq, quarters);
        return;
    }

    waiting = { true, shape, touched, ppq, quarters, sliceStartSample + sample + (int64_t) delaySamples };
}

void KeyStrokes::startWaitingStroke (double stickRidges) noexcept
{
    waiting.active = false;
    startStroke (waiting.shape, waiting.pressure, stickRidges, waiting.ppq, waiting.quarters);
}

void KeyStrokes::startStroke (const StrokeShape& shape, float pressure, double stickRidges, double ppq, double quarters) noexcept
{
    auto up = shape.direction == StrokeDirection::up;
    if (shape.direction == StrokeDirection::alternate)
        up = ! lastStrokeUp;
    lastStrokeUp = up;

    // On the song's bar and beat, a stroke's place in the song decides how the hand moves it.
    if (locked)
        hand.restartAt (ppq);

    motion.start (CarvedRidges::nearestBoundary (stickRidges, numRidges), shape.ridges, up, quarters * samplesPerQuarter, numRidges,
                  pressure, hand.nextStroke());
}

void KeyStrokes::startRhythmStroke (double stickRidges) noexcept
{
    const auto& stroke = Rhythms::get (rhythm).strokes[(size_t) nextPoint.stroke];
    const StrokeShape shape { nextPoint.lengthQuarters, false, stroke.ridges, stroke.direction };
    auto pressure = std::min (rhythmVelocity * stroke.accent, strongestPressure);
    if (nextPoint.touch.pressure != 0.0)
        pressure = std::clamp ((float) (pressure + nextPoint.touch.pressure), 0.0f, strongestPressure);
    startStroke (shape, pressure, stickRidges, nextPoint.ppq, nextPoint.lengthQuarters * nextPoint.touch.lengthScale);

    lastStartedPpq = nextPoint.ppq;
    scheduleFrom (nextPoint.ppq);
}

KeyStrokes::GridPoint KeyStrokes::placeOf (double at, int stroke, double barStart) const noexcept
{
    const auto lengthQuarters = (double) Rhythms::get (rhythm).strokes[(size_t) stroke].lengthTicks / Rhythm::ticksPerQuarter;
    const auto swung = Swing::place (at - barStart, lengthQuarters, barQuarters, feel);
    GridPoint point { at, stroke, at + swung.delay, swung.length, {} };

    if (feel.humanize > 0.0)
    {
        point.touch = HumanTouch::of (HumanTouch::keyAt (at, rhythmKey), feel.humanize);
        point.playPpq += quartersFromSeconds (point.touch.seconds);
    }

    return point;
}

KeyStrokes::GridPoint KeyStrokes::firstGridPointFrom (double ppq) const noexcept
{
    // After the last stroke started, so that no grid point plays twice: by a margin far below a sample
    // that double arithmetic keeps at any usable position (the next representable number would be
    // flushed to zero near 0, where the audio thread runs without denormals).
    const auto notBefore = lastStartedPpq + gridMargin;
    const auto from = std::max (ppq, notBefore);

    // A stroke written before `from` may play after it: swing and the hand move strokes later.
    const auto feltLater = feel.swings() || feel.humanize > 0.0;
    const auto lookBack = feltLater ? Swing::largestDelayQuarters + quartersFromSeconds (3.0 * HumanTouch::timeUnitSeconds) : 0.0;
    const auto searchFrom = from - lookBack;

    // The pattern restarts at every bar of the song and repeats within a bar longer than itself; a
    // bar shorter than the pattern cuts it.
    const auto& pattern = Rhythms::get (rhythm);
    const auto patternQuarters = pattern.lengthQuarters();
    auto barStart = barStartOf (searchFrom);

    for (int bars = 0; bars < 4; ++bars, barStart += barQuarters)
    {
        const auto barEnd = barStart + barQuarters;
        const auto into = std::max (searchFrom - barStart, 0.0);
        auto repeatStart = barStart + std::floor (into / patternQuarters) * patternQuarters;

        for (; repeatStart < barEnd; repeatStart += patternQuarters)
        {
            for (int i = 0; i < pattern.numStrokes; ++i)
            {
                const auto at = repeatStart + (double) pattern.strokes[(size_t) i].startTick / Rhythm::ticksPerQuarter;
                if (at >= barEnd)
                    break;
                if (at < notBefore)
                    continue;
                if (at >= from)
                    return placeOf (at, i, barStart);
                if (feltLater)
                    if (const auto point = placeOf (at, i, barStart); point.playPpq >= from)
                        return point;
            }
        }
    }

    return { HUGE_VAL, 0, HUGE_VAL, 0.0, {} };
}

void KeyStrokes::scheduleFrom (double ppq) noexcept
{
    nextPoint = firstGridPointFrom (ppq);
    const auto offset = sampleOf (nextPoint.playPpq);
    nextRhythmSample = offset < (double) sliceSamples ? std::max ((int) offset, 0) : INT_MAX;
}
} // namespace wexla
