/*
 * Turns each scene into MIDI events for one block of an endless timeline, placing them relative to
 * the block's start. Periodic events are worked out by arithmetic from the block's start, not from
 * stored state, so a block needs no memory of earlier ones. The drum scenes count sixteenths at
 * 120 BPM in samples, and the wheel scenes count fixed sample periods.
 */
#include "BenchScene.h"

#include <array>
#include <cmath>

namespace BenchScenes
{
namespace
{
constexpr int channel = 1;
constexpr int drumChannel = 10;
constexpr int heldNote = 60;
constexpr int shortNote = 64;
constexpr juce::uint8 velocity = 100;
constexpr juce::int64 wheelPeriod = 2048;
constexpr juce::int64 shortNotePeriod = 64;
constexpr juce::int64 shortNoteLength = 16;

// The first multiple of period, plus offset, at or after start.
juce::int64 firstAtOrAfter (juce::int64 start, juce::int64 period, juce::int64 offset)
{
    // Rounds up by whole periods: start 5000, period 2048 and offset 0 give 3 steps, so 6144.
    // Start 0, period 64 and offset 16 give 16. The clamp keeps the result at the offset or later.
    const auto steps = (start - offset + period - 1) / period;
    return std::max<juce::int64> (0, steps) * period + offset;
}
} // namespace

juce::String name (BenchScene scene)
{
    switch (scene)
    {
        case BenchScene::idle: return "idle";
        case BenchScene::scrape: return "scrape";
        case BenchScene::full: return "full";
        case BenchScene::hits: return "hits";
        case BenchScene::guiro: return "guiro";
    }

    // Reached only for a value outside the listed enumerators, which gets an empty name.
    return {};
}

std::optional<BenchScene> fromName (const juce::String& text)
{
    // Compares exactly, case included, against name; an unknown text gives no scene.
    for (const auto scene : allScenes)
        if (name (scene) == text)
            return scene;

    return std::nullopt;
}

// Sixteenths at 120 BPM from the timeline's start: at each, the notes given, a thirty-second long.
template <typename NotesAt>
void addSixteenths (juce::int64 start, juce::int64 end, double sampleRate, juce::MidiBuffer& midi, NotesAt&& notesAt)
{
    // At 120 BPM a sixteenth lasts 0.125 s, which is 6000 samples at 48000 Hz; each note-off comes
    // half a sixteenth later, 3000 samples after its note-on.
    const auto sixteenth = sampleRate * 0.125;
    const auto sampleOf = [sixteenth] (juce::int64 step, double offset) { return (juce::int64) std::llround (((double) step + offset) * sixteenth); };

    // Every step whose note-on or note-off falls in the block.
    for (auto step = std::max<juce::int64> (0, (juce::int64) std::floor ((double) start / sixteenth) - 1);
         sampleOf (step, 0.0) < end; ++step)
    {
        const auto on = sampleOf (step, 0.0);
        const auto off = sampleOf (step, 0.5);
        for (const auto note : notesAt (step))
        {
            // A negative note marks a rest: the guiro part uses -1 for the second sixteenth of
            // each beat.
            if (note < 0)
                continue;
            // The note-on and note-off are tested separately, so a note that starts in one block
            // can end in the next.
            if (on >= start && on < end)
                midi.addEvent (juce::MidiMessage::noteOn (drumChannel, note, velocity), (int) (on - start));
            if (off >= start && off < end)
                midi.addEvent (juce::MidiMessage::noteOff (drumChannel, note), (int) (off - start));
        }
    }
}

void addEvents (BenchScene scene, juce::int64 start, int numSamples, juce::MidiBuffer& midi, double sampleRate)
{
    if (scene == BenchScene::idle)
        return;

    const auto end = start + numSamples;
    // Turns a timeline position into an offset within the block.
    const auto at = [start] (juce::int64 sample) { return (int) (sample - start); };

    if (scene == BenchScene::hits)
    {
        addSixteenths (start, end, sampleRate, midi, [] (juce::int64) { return std::array<int, 4> { 36, 38, 42, 46 }; });
        return;
    }

    if (scene == BenchScene::guiro)
    {
        addSixteenths (start, end, sampleRate, midi, [] (juce::int64 step)
        {
            // Within each beat, step 0 plays 74, step 1 rests, and steps 2 and 3 play 73.
            const auto within = step % 4;
            return std::array<int, 1> { within == 0 ? 74 : within == 1 ? -1 : 73 };
        });
        return;
    }

    // The first wheel value places the stick; the next ones swing it from end to end.
    for (auto sample = firstAtOrAfter (start, wheelPeriod, 0); sample < end; sample += wheelPeriod)
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 1, (sample / wheelPeriod) % 2 == 0 ? 1 : 127), at (sample));

    // Only the block that starts the timeline sends the held note, and no note-off for it ever
    // follows.
    if (start == 0)
        midi.addEvent (juce::MidiMessage::noteOn (channel, heldNote, velocity), 0);

    if (scene != BenchScene::full)
        return;

    // Short notes start on every multiple of 64 samples and end 16 samples later, for example on
    // at 128 and off at 144.
    for (auto sample = firstAtOrAfter (start, shortNotePeriod, 0); sample < end; sample += shortNotePeriod)
        midi.addEvent (juce::MidiMessage::noteOn (channel, shortNote, velocity), at (sample));

    for (auto sample = firstAtOrAfter (start, shortNotePeriod, shortNoteLength); sample < end; sample += shortNotePeriod)
        midi.addEvent (juce::MidiMessage::noteOff (channel, shortNote), at (sample));
}
} // namespace BenchScenes
