#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "../common/BlockSize.h"
#include "../common/LinearRamp.h"
#include "../common/PlaybackSetup.h"
#include "HandGestures.h"
#include "KeyStrokes.h"
#include "Parameters.h"
#include "SongTime.h"

namespace wexla
{
class ClickPlayer;

// Turns the player's MIDI into ridge clicks. The position source (the modulation wheel, controller 1
// with its fine part 33, or pitch bend) is the stick's position along the ridges; every ridge it
// passes plays one click, with a pressure from the pressure source (the wheel's speed, the last
// velocity, channel pressure, breath or expression). Notes gate the clicks, and every note-on plays
// one click at the current ridge, as hard as its velocity. With Keys on Scrape, the keys of the key
// chart play strokes and rhythms of the same stick instead (KeyStrokes).
class ScrapePerformance
{
public:
    ScrapePerformance();

    // Takes the host's rate for the keys' strokes, then reset().
    void prepare (const PlaybackSetup& setup) noexcept;

    // Restarts the sample clock; the next position event moves the stick without a ramp. Stops the
    // strokes and rhythms of the keys and lets go of the window's hand.
    void reset() noexcept;

    void setHoldNote (bool on) noexcept;

    // Stops the keys' strokes and rhythms until a key starts another.
    void stopKeyStrokes() noexcept { keyStrokes.stopAll(); }

    // Take effect from the next scan. The stick picks the bank's instruments of the clicks started
    // from then on; a new pressure source ramps the pressure to that source's latest level.
    void setStick (Stick newStick) noexcept { stick = newStick; }
    void setPositionSource (PositionSource source) noexcept { positionSource = source; }
    void setPressureSource (PressureSource source) noexcept;
    // How the keys' strokes swing and how a human hand touches them, from the next stroke on.
    void setStrokeFeel (const StrokeFeel& feel) noexcept { keyStrokes.setFeel (feel); }
    // Leaving Scrape stops the keys' strokes and rhythms at once.
    void setKeyMode (KeyMode mode) noexcept;

    // The song's time at the start of a host block of numSamples samples, after the block's key mode and
    // before its slices are scanned. Only the keys of Scrape read it.
    void setTransport (const HostTransport& transport, int numSamples) noexcept
    {
        if (keyMode == KeyMode::scrape)
            keyStrokes.beginBlock (transport, numSamples);
    }

    // Files the events of samples [firstSample, firstSample + numSamples) of the buffer into the
    // per-sample arrays; events outside that range are dropped. numSamples is at most maxBlockSize.
    void scanEvents (const juce::MidiBuffer& midi, int firstSample, int numSamples) noexcept;

    // Takes the window's gestures waiting in the queue for the next run, one per sample from its first
    // sample, at most as many as the run has samples; the rest wait for the next block.
    void takeHandGestures (HandGestureQueue& queue, int numSamples) noexcept;

    // Runs the trigger loop over the scanned samples and starts their clicks on the player.
    void process (ClickPlayer& player, int numSamples) noexcept;

    // Published for the editor, which reads them on the message thread.
    bool isHoldNoteOn() const noexcept { return holdNoteShared.load (std::memory_order_relaxed); }
    int getHeldNotes() const noexcept { return heldNotesShared.load (std::memory_order_relaxed); }
    float getPositionTarget() const noexcept { return positionTargetShared.load (std::memory_order_relaxed); }
    bool isHandDown() const noexcept { return handDownShared.load (std::memory_order_relaxed); }

    // How hard the stick rubbed the ridges at each sample of the last process() (RaspLayer::driveFor),
    // or null when it rested throughout.
    const float* getRaspDrive() const noexcept { return raspDriven ? raspDrive.get() : nullptr; }

    // For tests: the wheel's ramps of the pressure (0 to 1) and of the stick position (0 to 1).
    const LinearRamp& getPressureRamp() const noexcept { return pressureRamp; }
    const LinearRamp& getPositionRamp() const noexcept { return positionRamp; }

    // How hard a press of the window's hand plays, as a note's velocity.
    static constexpr int handVelocity = 100;

private:
    static constexpr int maxHandGesturesPerRun = 64;

    // Per sample of a slice, maxBlockSize entries; set up as far as slices have reached, so that only the
    // pages blocks of the host's size use ever become resident.
    std::unique_ptr<int32_t[]> positionEvents; // a stick position (0 to ClickBankLayout::maxPosition), or -1
    std::unique_ptr<int32_t[]> noteEvents;     // note | velocity << 7 (velocity 0 for a note-off), all notes off, or -1
    std::unique_ptr<int32_t[]> pressureEvents; // the pressure source's controller value (0 to 127), or -1
    std::unique_ptr<float[]> raspDrive;        // per sample of the last process()
    bool raspDriven = false;
    double lastStickRidges = -1.0;             // where the stick was a sample ago; -1 before it is known
    LinearRamp pressureRamp;
    LinearRamp positionRamp;
    float lastVelocity = 0.0f;
    // The latest level of every pressure source, 0 to 1, so that a change of source starts from it.
    std::array<float, 5> sourceLevels {};
    float lastPosition = 0.0f;
    uint64_t lastPositionSample = 0;
    bool noteStarted = false;
    bool holdNote = false;
    int32_t heldNotes = 0;
    uint64_t sampleCounter = 0;
    bool firstPositionEvent = true;
    Stick stick = Stick::hardwood;
    PositionSource positionSource = PositionSource::modWheel;
    PressureSource pressureSource = PressureSource::speed;
    KeyMode keyMode = KeyMode::click;
    double sampleRate = 44100.0;
    int wheelCoarse = -1; // the last controller-1 value, which controller 33 refines; -1 before any

    int eventsEnd = 0;  // one past the last entry of the event arrays that holds an event
    int preparedEnd = 0; // entries before this one have been set up

    void setUpEntries (int numSamples) noexcept;
    void fileEvent (const uint8_t* data, int numBytes, int index) noexcept;
    void filePosition (int value, int index) noexcept;
    void positionEvent (int value) noexcept;
    void publish() noexcept;
    int programFor (float pressure) const noexcept;
    void handGesture (const HandGesture& gesture) noexcept;
    float raspDriveAt (double stickRidges, float pressure, bool sounding) noexcept;

    std::array<HandGesture, maxHandGesturesPerRun> handGestures {};
    int handGestureCount = 0;
    bool handDown = false;

    KeyStrokes keyStrokes;

    std::atomic<bool> holdNoteShared { false };
    std::atomic<int> heldNotesShared { 0 };
    std::atomic<float> positionTargetShared { 0.0f };
    std::atomic<bool> handDownShared { false };
};
} // namespace wexla
