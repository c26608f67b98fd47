#include "ScrapePerformance.h"

#include <algorithm>
#include <cmath>

#include "ClickBankLayout.h"
#include "ClickPlayer.h"
#include "RaspLayer.h"

namespace wexla
{
namespace
{
constexpr int pressureRampLength = 256;
constexpr int positionRampLength = 2048;
constexpr float maximumSpeed = 0.9999f;
constexpr float perMidiStep = 0.0078125f;           // 1 / 128
constexpr float perFinePositionStep = 1.0f / ClickBankLayout::positionSteps; // exact for 7-bit values << 7
constexpr int numRidges = ClickBankLayout::numRidges;

enum : int
{
    modWheelController = 1,
    breathController = 2,
    expressionController = 11,
    modWheelFineController = 33,
    allSoundOffController = 120,
    allNotesOffController = 123
};

// Note events: a note-on is its note and velocity, a note-off its note alone (velocity 0); all notes
// off is filed only with Keys on Scrape, where it stops the strokes and rhythms.
constexpr int32_t allKeysOff = 1 << 16;
constexpr int32_t keyOn (int note, int velocity) noexcept { return note | (velocity << 7); }
constexpr int32_t keyOff (int note) noexcept { return note; }

size_t levelIndex (PressureSource source) noexcept { return (size_t) source; }
} // namespace

ScrapePerformance::ScrapePerformance()
    : positionEvents (new int32_t[(size_t) maxBlockSize]),
      noteEvents (new int32_t[(size_t) maxBlockSize]),
      pressureEvents (new int32_t[(size_t) maxBlockSize]),
      raspDrive (new float[(size_t) maxBlockSize]),
      keyStrokes (numRidges)
{
    pressureRamp.setRampLength (pressureRampLength);
    positionRamp.setRampLength (positionRampLength);
}

void ScrapePerformance::prepare (const PlaybackSetup& setup) noexcept
{
    sampleRate = setup.sampleRate;
    reset();
}

void ScrapePerformance::reset() noexcept
{
    keyStrokes.prepare (sampleRate);
    lastPositionSample = 0;
    sampleCounter = 0;
    firstPositionEvent = true;
    handDown = false;
    handGestureCount = 0;
    raspDriven = false;
    lastStickRidges = -1.0;
}

void ScrapePerformance::setHoldNote (bool on) noexcept
{
    holdNote = on;
    holdNoteShared.store (on, std::memory_order_relaxed);
}

void ScrapePerformance::setPressureSource (PressureSource source) noexcept
{
    if (source == pressureSource)
        return;

    pressureSource = source;
    pressureRamp.setTarget (sourceLevels[levelIndex (source)]);
}

void ScrapePerformance::setKeyMode (KeyMode mode) noexcept
{
    if (keyMode == KeyMode::scrape && mode != KeyMode::scrape)
        keyStrokes.stopAll();
    keyMode = mode;
}

void ScrapePerformance::setUpEntries (int numSamples) noexcept
{
    if (numSamples <= preparedEnd)
        return;

    std::fill (positionEvents.get() + preparedEnd, positionEvents.get() + numSamples, -1);
    std::fill (noteEvents.get() + preparedEnd, noteEvents.get() + numSamples, -1);
    std::fill (pressureEvents.get() + preparedEnd, pressureEvents.get() + numSamples, -1);
    preparedEnd = numSamples;
}

void ScrapePerformance::scanEvents (const juce::MidiBuffer& midi, int firstSample, int numSamples) noexcept
{
    numSamples = std::clamp (numSamples, 0, maxBlockSize);

    // Every entry from eventsEnd to preparedEnd is -1 already: only what the last scan wrote, and what
    // no slice has reached yet, is set.
    std::fill_n (positionEvents.get(), eventsEnd, -1);
    std::fill_n (noteEvents.get(), eventsEnd, -1);
    std::fill_n (pressureEvents.get(), eventsEnd, -1);
    eventsEnd = 0;
    setUpEntries (numSamples);
    if (keyMode == KeyMode::scrape)
        keyStrokes.beginSlice (firstSample, numSamples);

    // The raw bytes are read directly: building a juce::MidiMessage would allocate for long events.
    for (const auto event : midi)
    {
        const auto index = event.samplePosition - firstSample;
        if (index >= 0 && index < numSamples)
            fileEvent (event.data, event.numBytes, index);
    }
}

void ScrapePerformance::fileEvent (const uint8_t* data, int numBytes, int index) noexcept
{
    const auto status = data[0] & 0xF0;

    if (status == 0xD0 && numBytes >= 2)
    {
        // Channel pressure: the only two-byte message that plays.
        const int value = data[1] & 0x7F;
        eventsEnd = std::max (eventsEnd, index + 1);
        sourceLevels[levelIndex (PressureSource::aftertouch)] = (float) value * perMidiStep;
        if (pressureSource == PressureSource::aftertouch)
            pressureEvents[(size_t) index] = value;
        return;
    }

    if (numBytes < 3)
        return;

    const int data1 = data[1];
    const int data2 = std::min<int> (data[2], 127);

    eventsEnd = std::max (eventsEnd, index + 1);

    if (status == 0x90 && data2 > 0)
    {
        noteEvents[(size_t) index] = keyOn (data1 & 0x7F, data2);
        sourceLevels[levelIndex (PressureSource::velocity)] = (float) data2 * perMidiStep;
    }
    else if (status == 0x80 || status == 0x90)
    {
        noteEvents[(size_t) index] = keyOff (data1 & 0x7F);
    }
    else if (status == 0xE0)
    {
        if (positionSource == PositionSource::pitchBend)
            filePosition ((data1 & 0x7F) | ((data2 & 0x7F) << 7), index);
    }
    else if (status == 0xB0)
    {
        if (data1 == modWheelController)
        {
            // A new coarse value clears the fine part, as MIDI has it: the wheel alone moves in steps
            // of 128.
            wheelCoarse = data2;
            if (positionSource == PositionSource::modWheel)
                filePosition (data2 << 7, index);
        }
        else if (data1 == modWheelFineController)
        {
            // The fine part refines the last coarse value; without one it has nothing to refine.
            if (wheelCoarse >= 0 && positionSource == PositionSource::modWheel)
                filePosition ((wheelCoarse << 7) | (data2 & 0x7F), index);
        }
        else if (data1 == breathController || data1 == expressionController)
        {
            const auto source = data1 == breathController ? PressureSource::breath : PressureSource::expression;
            sourceLevels[levelIndex (source)] = (float) data2 * perMidiStep;
            if (pressureSource == source)
                pressureEvents[(size_t) index] = data2;
        }
        else if (keyMode == KeyMode::scrape && (data1 == allNotesOffController || data1 == allSoundOffController))
        {
            noteEvents[(size_t) index] = allKeysOff;
        }
    }
}

void ScrapePerformance::filePosition (int value, int index) noexcept
{
    // The wheel's lowest position is its resting place, which some controllers send when they let go
    // of it: it never moves the stick. A bend strip has no such resting place at its bottom end.
    if (value > 0 || positionSource == PositionSource::pitchBend)
        positionEvents[(size_t) index] = value;
}

void ScrapePerformance::positionEvent (int value) noexcept
{
    const auto pos = (float) value * perFinePositionStep;
    const auto interval = (double) (sampleCounter - lastPositionSample);
    const auto distance = (double) std::abs (pos - lastPosition);

    // An event on the clock's first sample that repeats the last position has no movement (0 / 0):
    // it counts as standing still.
    const auto movement = distance == 0.0 ? 0.0 : distance / interval * 3000.0;
    auto speed = (double) (lastVelocity * 0.4f) + movement;
    speed = std::clamp (speed, 0.0, (double) maximumSpeed);

    lastPosition = pos;
    lastPositionSample = sampleCounter;
    sourceLevels[levelIndex (PressureSource::speed)] = (float) speed;

    const auto speedPresses = pressureSource == PressureSource::speed;
    if (speedPresses)
        pressureRamp.setTarget ((float) speed);
    positionRamp.setTarget (pos);

    if (firstPositionEvent)
    {
        if (speedPresses)
            pressureRamp.snap (pressureRampLength);
        positionRamp.snap (positionRampLength);
    }
}

void ScrapePerformance::takeHandGestures (HandGestureQueue& queue, int numSamples) noexcept
{
    handGestureCount = queue.pop (handGestures.data(), std::min (numSamples, maxHandGesturesPerRun));
}

void ScrapePerformance::handGesture (const HandGesture& gesture) noexcept
{
    keyStrokes.stopStroke(); // the hand takes the stick
    const auto value = std::clamp (gesture.position, 0, HandGesture::maxPosition);

    switch (gesture.kind)
    {
        case HandGesture::Kind::press:
        {
            // The stick lands on the ridge under the hand at once, and that ridge plays as a note-on's.
            const auto pos = (float) value * perFinePositionStep;
            lastPosition = pos;
            lastPositionSample = sampleCounter;
            positionRamp.setTarget (pos);
            positionRamp.snap (positionRampLength);
            handDown = true;
            lastVelocity = (float) handVelocity * perMidiStep;
            sourceLevels[levelIndex (PressureSource::velocity)] = lastVelocity;
            if (pressureSource == PressureSource::velocity)
                pressureRamp.setTarget (lastVelocity);
            noteStarted = true;
            break;
        }
        case HandGesture::Kind::move:
            positionEvent (value);
            break;
        case HandGesture::Kind::release:
            handDown = false;
            break;
    }
}

int ScrapePerformance::programFor (float pressure) const noexcept
{
    return ClickBankLayout::programOf ((int) stick, ClickBankLayout::pressureStepOf (pressure));
}

void ScrapePerformance::process (ClickPlayer& target, int numSamples) noexcept
{
    numSamples = std::clamp (numSamples, 0, maxBlockSize);
    setUpEntries (numSamples); // for a run without a scan before it

    // With no event, no ramp under way, no note waiting for its click and no stroke or rhythm of the
    // keys, every sample of the loop below would only count itself.
    if (eventsEnd == 0 && handGestureCount == 0 && ! pressureRamp.isRamping() && ! positionRamp.isRamping() && ! noteStarted
        && keyStrokes.isIdle())
    {
        sampleCounter += (uint64_t) numSamples;
        firstPositionEvent = false;
        raspDriven = false;
        publish();
        return;
    }

    raspDriven = true;

    // With Keys on Scrape, a stroke or rhythm key moves the stick instead of playing a click, and while
    // a stroke moves the stick it plays the ridges the stick reaches, whatever the gate.
    const auto keysPlay = keyMode == KeyMode::scrape;
    const auto ridges = (double) numRidges;

    for (int i = 0; i < numSamples; ++i)
    {
        if (i < handGestureCount)
            handGesture (handGestures[(size_t) i]);

        if (const auto value = positionEvents[(size_t) i]; value >= 0)
        {
            keyStrokes.stopStroke(); // the hand takes the stick
            positionEvent (value);
        }

        if (const auto value = pressureEvents[(size_t) i]; value >= 0)
            pressureRamp.setTarget ((float) value * perMidiStep);

        auto held = heldNotes;
        if (const auto key = noteEvents[(size_t) i]; key == allKeysOff)
        {
            keyStrokes.stopAll();
            heldNotes = held = 0;
        }
        else if (key >= 0)
        {
            const auto note = key & 0x7F;
            if (const auto velocity = key >> 7; velocity > 0)
            {
                heldNotes = ++held;
                lastVelocity = (float) velocity * perMidiStep;
                if (pressureSource == PressureSource::velocity)
                    pressureRamp.setTarget (lastVelocity);
                if (! keysPlay || ! keyStrokes.press (note, velocity, i, (double) positionRamp.getCurrentValue() * ridges))
                    noteStarted = true;
            }
            else
            {
                --held; // the unclamped count decides the gate at this sample
                heldNotes = std::max (held, 0);
                keyStrokes.release (note, i);
            }
        }

        auto pressure = pressureRamp.next();
        if (noteStarted)
            pressure = lastVelocity;

        auto stickRidges = (double) positionRamp.getCurrentValue() * ridges;
        const auto stroked = keysPlay && keyStrokes.advance (i, stickRidges, [&] (int ridge, float strokePressure) {
            target.triggerClick (programFor (strokePressure), ClickBankLayout::slotOf (ridge), i);
        });

        auto moved = false;
        int after;
        const auto gateOpen = held > 0 || holdNote || handDown;
        if (stroked)
        {
            // The stroke holds the stick: the wheel's ramp rests where the stroke put it.
            const auto position = (float) (stickRidges / ridges);
            positionRamp.jumpTo (position);
            after = (int) (position * (float) numRidges);
            raspDrive[(size_t) i] = raspDriveAt (stickRidges, keyStrokes.getStrokePressure(), true);
        }
        else
        {
            const auto before = (int) (positionRamp.getCurrentValue() * (float) numRidges);
            const auto position = positionRamp.next();
            after = (int) (position * (float) numRidges);
            moved = before != after;
            raspDrive[(size_t) i] = raspDriveAt ((double) position * ridges, pressure, gateOpen);
        }

        // A stroke can leave the stick on the top boundary, which the wheel's positions never reach.
        if ((moved || noteStarted) && gateOpen)
        {
            target.triggerClick (programFor (pressure), ClickBankLayout::slotOf (std::min (after, numRidges - 1)), i);
            noteStarted = false;
        }

        ++sampleCounter;
    }

    firstPositionEvent = false;
    handGestureCount = 0;
    publish();
}

float ScrapePerformance::raspDriveAt (double stickRidges, float pressure, bool sounding) noexcept
{
    const auto previous = lastStickRidges;
    lastStickRidges = stickRidges;
    if (! sounding || previous < 0.0 || stickRidges == previous)
        return 0.0f;

    // Climbing towards the next crest: up the ridges the crest is the ridge's top end, down its bottom.
    const auto up = stickRidges > previous;
    const auto withinRidge = stickRidges - std::floor (stickRidges);
    const auto phase = up ? withinRidge : 1.0 - withinRidge;
    return RaspLayer::driveFor (std::abs (stickRidges - previous) * sampleRate, pressure, phase);
}

void ScrapePerformance::publish() noexcept
{
    handDownShared.store (handDown, std::memory_order_relaxed);
    heldNotesShared.store (heldNotes, std::memory_order_relaxed);
    positionTargetShared.store (positionRamp.getTarget(), std::memory_order_relaxed);
}
} // namespace wexla
