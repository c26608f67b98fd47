/*
 * Builds the demo parts as MIDI sequences on the drum channel; names() and create() both derive
 * each rhythm's name through slug, so a name that names() lists is one that create() builds.
 */
#include "KeyParts.h"

#include "engine/KeyChart.h"
#include "engine/Rhythms.h"

namespace KeyParts
{
namespace
{
constexpr int channel = 10; // the General MIDI drum channel; Wexla listens on every channel
// One beat is 60 / 120 = 0.5 s, so a bar of 4/4 lasts 2 s.
constexpr double beat = 60.0 / bpm;

juce::String slug (const char* rhythmName)
{
    return "rhythm-" + juce::String::fromUTF8 (rhythmName).toLowerCase().replace ("á", "a").replace (" ", "-");
}

void addNote (juce::MidiMessageSequence& s, int note, int velocity, double on, double off)
{
    s.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), on);
    s.addEvent (juce::MidiMessage::noteOff (channel, note), off);
}

// Two bars as a drum part would write them: short strokes on the off-beats, a long one to end each bar.
juce::MidiMessageSequence guiroPart()
{
    juce::MidiMessageSequence s;
    for (int bar = 0; bar < 4; ++bar)
    {
        // Short strokes last a quarter beat (0.125 s); the one on the bar's first beat is louder,
        // 110 against 80.
        const auto start = bar * 4 * beat;
        for (const double at : { 0.0, 1.0, 1.5, 2.0, 2.5 })
            addNote (s, wexla::KeyChart::shortGuiroKey, at == 0.0 ? 110 : 80, start + at * beat, start + (at + 0.25) * beat);
        addNote (s, wexla::KeyChart::longGuiroKey, 100, start + 3 * beat, start + 3.5 * beat);
    }
    return s;
}

juce::MidiMessageSequence heldRhythm (int rhythm)
{
    juce::MidiMessageSequence s;
    // Held for 16 beats, which is 8 s, with one note-on and one note-off.
    addNote (s, wexla::KeyChart::rhythmKey (rhythm), 100, 0.0, 16 * beat);
    return s;
}
} // namespace

juce::StringArray names()
{
    juce::StringArray n { "guiro-part" };
    for (int i = 0; i < wexla::Rhythms::count; ++i)
        n.add (slug (wexla::Rhythms::get (i).name));
    return n;
}

juce::MidiMessageSequence create (const juce::String& name)
{
    juce::MidiMessageSequence s;
    if (name == "guiro-part")
        s = guiroPart();

    for (int i = 0; i < wexla::Rhythms::count; ++i)
        if (name == slug (wexla::Rhythms::get (i).name))
            s = heldRhythm (i);

    // updateMatchedPairs links each note-on to its note-off once the events are sorted by time.
    s.sort();
    s.updateMatchedPairs();
    return s;
}
} // namespace KeyParts
