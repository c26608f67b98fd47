#pragma once

#include <cmath>

#include "KeyChart.h"
#include "PlayerHand.h"
#include "Rhythms.h"
#include "SongTime.h"
#include "StrokeFeel.h"
#include "StrokeMotion.h"

namespace wexla
{
// The keys of Scrape: strokes and rhythms of the stick, in time with the song. One stick: a new stroke
// or rhythm takes over from the one playing. A single stroke runs to its end once started; a rhythm
// plays while its key is held and, released, lets its stroke in progress finish. A stroke moves as a
// player's hand does (PlayerHand) over the body's carved ridges (CarvedRidges).
//
// Rhythms follow the song's bar and beat while the host's transport runs; otherwise a rhythm starts on
// its key and keeps the host's tempo (120 BPM without one). A feel (StrokeFeel) swings the strokes and
// lends them a human touch, decided by their place in the song; a stroke key's stroke may start later
// than its note for it, never earlier. Everything here runs on the audio thread and allocates nothing.
class KeyStrokes
{
public:
    explicit KeyStrokes (int ridges) noexcept : numRidges (ridges) {}

    // Stops everything and restarts the song clock.
    void prepare (double sampleRate) noexcept;

    // The song's time at the first sample of a host block of numSamples samples.
    void beginBlock (const HostTransport& transport, int numSamples) noexcept;

    // The slice [firstSample, firstSample + numSamples) of the block is about to run; sample indices
    // below count from firstSample.
    void beginSlice (int firstSample, int numSamples) noexcept;

    // Takes effect from the next stroke that starts.
    void setFeel (const StrokeFeel& newFeel) noexcept { feel = newFeel; }

    // A key at sample of the slice: false when it is not a stroke or rhythm key (it plays a click).
    bool press (int note, int velocity, int sample, double stickRidges) noexcept;
    // A rhythm key let go at sample of the slice ends its rhythm, but a stroke written before that
    // sample that swing or the hand has put later still plays.
    void release (int note, int sample) noexcept;

    // All notes off, all sound off, or Keys leaving Scrape: nothing goes on.
    void stopAll() noexcept;

    // The hand takes the stick: the stroke in motion stops where it is, one still to come does not
    // start; a held rhythm plays on.
    void stopStroke() noexcept
    {
        motion.stop();
        waiting.active = false;
    }

    // How hard the stroke in motion presses (0 to 1).
    float getStrokePressure() const noexcept { return motion.getPressure(); }

    // Nothing can happen until a key is pressed.
    bool isIdle() const noexcept { return ! motion.isMoving() && rhythmKey < 0 && ! waiting.active; }

    // Runs sample of the slice: starts a rhythm's stroke that falls on it and moves the stroke in
    // motion, calling onClick (ridge, pressure) for every ridge the stick reaches. Returns true, with
    // the stick's position in ridges, when a stroke moved the stick.
    template <typename OnClick>
    bool advance (int sample, double& stickRidges, OnClick&& onClick) noexcept
    {
        if (rhythmKey >= 0 && sample >= nextRhythmSample)
        {
            startRhythmStroke (stickRidges);
            if (rhythmReleased)
                rhythmKey = -1;
        }
        else if (waiting.active && sliceStartSample + sample >= waiting.startSample)
            startWaitingStroke (stickRidges);

        if (! motion.isMoving())
            return false;

        const auto pressure = motion.getPressure();
        stickRidges = motion.advance ([&] (int ridge) { onClick (ridge, pressure); });
        return true;
    }

private:
    struct GridPoint
    {
        double ppq;             // where the rhythm writes the stroke
        int stroke;             // index in the rhythm
        double playPpq;         // where it plays, swung and touched
        double lengthQuarters;  // how long it moves, swung
        HumanTouch touch;
    };

    // A stroke key's stroke that swing or the hand starts later than its note.
    struct WaitingStroke
    {
        bool active = false;
        StrokeShape shape;
        float pressure = 0.0f;
        double ppq = 0.0;        // the note's place, which decides how the hand moves the stroke
        double quarters = 0.0;
        int64_t startSample = 0; // on the clock of sliceStartSample
    };

    const int numRidges;
    double sampleRate = 44100.0;

    // The song clock of the current block.
    bool locked = false;        // on the host's bar and beat
    double blockPpq = 0.0;      // at the block's first sample
    double samplesPerQuarter = 22050.0;
    double barQuarters = 4.0;
    double barAnchor = 0.0;     // a bar start of the song (the bar that holds blockPpq)
    bool hasPreviousBlock = false;
    bool previousLocked = false;
    double previousEndPpq = 0.0;
    HostTransport lastKnown;

    double slicePpq = 0.0;      // at the slice's first sample
    int sliceSamples = 0;
    // Samples since prepare() at the block's and the slice's first sample.
    int64_t blockStartSample = 0;
    int64_t nextBlockStartSample = 0;
    int64_t sliceStartSample = 0;

    StrokeFeel feel;
    WaitingStroke waiting;
    uint64_t freeStrokeCount = 0; // stroke keys played off the song's grid, for their touch

    StrokeMotion motion;
    bool lastStrokeUp = false;
    PlayerHand hand;

    int rhythmKey = -1;
    bool rhythmReleased = false; // its key is up: the rhythm ends with the stroke due
    int rhythm = 0;
    float rhythmVelocity = 0.0f;
    double lastStartedPpq = 0.0; // the grid point of the rhythm's last stroke; none before it counts
    GridPoint nextPoint { 0.0, 0, 0.0, 0.0, {} };
    int nextRhythmSample = 0;   // in the slice; beyond it when the next stroke falls later

    void startStroke (const StrokeShape& shape, float pressure, double stickRidges, double ppq, double quarters) noexcept;
    void startRhythmStroke (double stickRidges) noexcept;
    void startWaitingStroke (double stickRidges) noexcept;
    void pressStrokeKey (int note, const StrokeShape& shape, float pressure, int sample, double stickRidges) noexcept;
    double quartersFromSeconds (double seconds) const noexcept { return seconds * sampleRate / samplesPerQuarter; }
    GridPoint firstGridPointFrom (double ppq) const noexcept;
    GridPoint placeOf (double at, int stroke, double barStart) const noexcept;
    void scheduleFrom (double ppq) noexcept;
    double ppqAt (int sample) const noexcept { return slicePpq + sample / samplesPerQuarter; }
    // The first sample of the slice at or after ppq (below 0 before the slice).
    double sampleOf (double ppq) const noexcept { return std::ceil ((ppq - slicePpq) * samplesPerQuarter - 1.0e-6); }
    // Where the song's bar that holds ppq starts.
    double barStartOf (double ppq) const noexcept { return barAnchor + std::floor ((ppq - barAnchor) / barQuarters) * barQuarters; }
};
} // namespace wexla
