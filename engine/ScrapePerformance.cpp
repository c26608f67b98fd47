#include "ScrapePerformance.h"

#include <algorithm>
#include <cmath>

#include "ClickPlayer.h"

namespace wexla
{
namespace
{
constexpr int pressureRampLength = 256;
constexpr int positionRampLength = 2048;
constexpr float maximumSpeed = 0.9999f;
constexpr float perMidiStep = 0.0078125f;           // 1 / 128
constexpr float perFinePositionStep = 1.0f / 16384; // 14-bit positions; exact for 7-bit values << 7

enum : int
{
    modWheelController = 1,
    breathController = 2,
    expressionController = 11,
    modWheelFineController = 33
};

size_t levelIndex (PressureSource source) noexcept { return (size_t) source; }
} // namespace

ScrapePerformance::ScrapePerformance (int pressures, int clicks)
    : numPressures (pressures),
      numClicks (clicks),
      positionEvents (new int32_t[(size_t) maxBlockSize]),
      noteEvents (new int32_t[(size_t) maxBlockSize]),
      pressureEvents (new int32_t[(size_t) maxBlockSize])
{
    pressureRamp.rampLength = pressureRampLength;
    positionRamp.rampLength = positionRampLength;
}

void ScrapePerformance::prepare() noexcept
{
    lastPositionSample = 0;
    sampleCounter = 0;
    firstPositionEvent = true;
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
        noteEvents[(size_t) index] = data2;
        sourceLevels[levelIndex (PressureSource::velocity)] = (float) data2 * perMidiStep;
    }
    else if (status == 0x80 || status == 0x90)
    {
        noteEvents[(size_t) index] = 0;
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

void ScrapePerformance::run (ClickPlayer& target, int numSamples) noexcept
{
    numSamples = std::clamp (numSamples, 0, maxBlockSize);
    setUpEntries (numSamples); // for a run without a scan before it

    // With no event, no ramp under way and no note waiting for its click, every sample of the loop
    // below would only count itself.
    if (eventsEnd == 0 && pressureRamp.countdown <= 0 && positionRamp.countdown <= 0 && ! noteStarted)
    {
        sampleCounter += (uint64_t) numSamples;
        firstPositionEvent = false;
        publish();
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        if (const auto value = positionEvents[(size_t) i]; value >= 0)
            positionEvent (value);

        if (const auto value = pressureEvents[(size_t) i]; value >= 0)
            pressureRamp.setTarget ((float) value * perMidiStep);

        auto held = heldNotes;
        if (const auto velocity = noteEvents[(size_t) i]; velocity > 0)
        {
            heldNotes = ++held;
            lastVelocity = (float) velocity * perMidiStep;
            noteStarted = true;
            if (pressureSource == PressureSource::velocity)
                pressureRamp.setTarget (lastVelocity);
        }
        else if (velocity == 0)
        {
            --held; // the unclamped count decides the gate at this sample
            heldNotes = std::max (held, 0);
        }

        auto pressure = pressureRamp.next();
        if (noteStarted)
            pressure = lastVelocity;

        const auto before = (int) (positionRamp.currentValue * (float) numClicks);
        const auto after = (int) (positionRamp.next() * (float) numClicks);

        if ((before != after || noteStarted) && (held > 0 || holdNote))
        {
            const auto instrument = 1 + numPressures * (int) stick + (int) ((float) numPressures * pressure);
            target.triggerClick (instrument, after + 1, i);
            noteStarted = false;
        }

        ++sampleCounter;
    }

    firstPositionEvent = false;
    publish();
}

void ScrapePerformance::publish() noexcept
{
    heldNotesShared.store (heldNotes, std::memory_order_relaxed);
    positionTargetShared.store (positionRamp.target, std::memory_order_relaxed);
}
} // namespace wexla
