#pragma once

#include "KeyChart.h"
#include "PlayerHand.h"
#include "Rhythms.h"
#include "SongTime.h"
#include "StrokeMotion.h"

namespace wexla
{
// The keys of Scrape: strokes and rhythms of the stick, in time with the song. One stick: a new stroke
// or rhythm takes over from the one playing. A single stroke runs to its end once started; a rhythm
// plays while its key is held and, released, lets its stroke in progress finish. A stroke moves as a
// player's hand does (PlayerHand) over the body's carved ridges (CarvedRidges).
//
// Rhythms follow the song's bar and beat while the host's transport runs; otherwise a rhythm starts on
// its key and keeps the host's tempo (120 BPM without one). Everything here runs on the audio thread
// and allocates nothing.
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

    // A key at sample of the slice: false when it is not a stroke or rhythm key (it plays a click).
    bool press (int note, int velocity, int sample, double stickRidges) noexcept;
    void release (int note) noexcept;

    // All notes off, all sound off, or Keys leaving Scrape: nothing goes on.
    void stopAll() noexcept;

    // The hand takes the stick: the stroke in motion stops where it is; a held rhythm plays on.
    void stopStroke() noexcept { motion.stop(); }

    // How hard the stroke in motion presses (0 to 1).
    float getStrokePressure() const noexcept { return motion.getPressure(); }

    // Nothing can happen until a key is pressed.
    bool isIdle() const noexcept { return ! motion.isMoving() && rhythmKey < 0; }

    // Runs sample of the slice: starts a rhythm's stroke that falls on it and moves the stroke in
    // motion, calling onClick (ridge, pressure) for every ridge the stick reaches. Returns true, with
    // the stick's position in ridges, when a stroke moved the stick.
    template <typename OnClick>
    bool advance (int sample, double& stickRidges, OnClick&& onClick) noexcept
    {
        if (rhythmKey >= 0 && sample >= nextRhythmSample)
            startRhythmStroke (stickRidges);

        if (! motion.isMoving())
            return false;

        const auto pressure = motion.getPressure();
        stickRidges = motion.advance ([&] (int ridge) { onClick (ridge, pressure); });
        return true;
    }

private:
    struct GridPoint
    {
        double ppq;
        int stroke; // index in the rhythm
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

    StrokeMotion motion;
    bool lastStrokeUp = false;
    PlayerHand hand;

    int rhythmKey = -1;
    int rhythm = 0;
    float rhythmVelocity = 0.0f;
    double lastStartedPpq = 0.0; // the grid point of the rhythm's last stroke; none before it counts
    GridPoint nextPoint { 0.0, 0 };
    int nextRhythmSample = 0;   // in the slice; beyond it when the next stroke falls later

    void startStroke (const StrokeShape& shape, float pressure, double stickRidges, double ppq) noexcept;
    void startRhythmStroke (double stickRidges) noexcept;
    GridPoint firstGridPointFrom (double ppq) const noexcept;
    void scheduleFrom (double ppq) noexcept;
    double ppqAt (int sample) const noexcept { return slicePpq + sample / samplesPerQuarter; }
};
} // namespace wexla
