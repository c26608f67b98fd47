#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/ClickPlayer.h"
#include "engine/ScrapePerformance.h"

// A performance with Keys on Scrape played as a host plays it, for the tests of the keys' strokes.
namespace KeyedRuns
{
using namespace wexla;

constexpr int numRidges = 36;

struct Click
{
    int instrument, slot;
    long sample;
};

struct Recorder : ClickPlayer
{
    std::vector<Click> clicks;
    long blockStart = 0;

    void triggerClick (int instrument, int slot, int offset) override { clicks.push_back ({ instrument, slot, blockStart + offset }); }
};

struct TimedMessage
{
    long sample;
    juce::MidiMessage message;
};

// The song as a host would report it: a tempo, a time signature, a transport that runs or not.
struct Song
{
    double bpm = 120.0;
    bool hasTempo = true;
    bool playing = false;
    double startPpq = 0.0;
    int numerator = 4, denominator = 4;
    bool hasTimeSignature = true;
    std::function<double (long)> bpmAt; // a tempo that changes, by block start; overrides bpm
};

// Plays a list of timed messages through a performance with Keys on Scrape, in host blocks of a given
// size, with the song's transport at each block start, and records every click.
struct KeyedRun
{
    StrokeFeel feel;
    double sampleRate = 48000.0;
    int blockSize = 512;
    Song song;
    std::vector<TimedMessage> messages;
    Recorder recorder;
    ScrapePerformance performance;

    void add (long sample, const juce::MidiMessage& m) { messages.push_back ({ sample, m }); }
    void key (long on, long off, int note, int velocity = 100)
    {
        add (on, juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity));
        if (off >= 0)
            add (off, juce::MidiMessage::noteOff (1, note));
    }

    void play (long totalSamples)
    {
        juce::ScopedNoDenormals noDenormals; // as the instrument runs the performance
        performance.prepare ({ sampleRate, 512 });
        performance.setKeyMode (KeyMode::scrape);
        performance.setStrokeFeel (feel);

        double ppq = song.startPpq;
        for (long start = 0; start < totalSamples; start += blockSize)
        {
            const auto n = (int) std::min<long> (blockSize, totalSamples - start);
            const auto bpm = song.bpmAt ? song.bpmAt (start) : song.bpm;

            HostTransport t;
            t.hasTempo = song.hasTempo;
            t.bpm = bpm;
            t.hasPosition = true;
            t.ppqPosition = ppq;
            t.hasTimeSignature = song.hasTimeSignature;
            t.numerator = song.numerator;
            t.denominator = song.denominator;
            t.isPlaying = song.playing;

            juce::MidiBuffer midi;
            for (auto& m : messages)
                if (m.sample >= start && m.sample < start + n)
                    midi.addEvent (m.message, (int) (m.sample - start));

            recorder.blockStart = start;
            performance.setTransport (t, n);
            performance.scanEvents (midi, 0, n);
            performance.process (recorder, n);

            if (song.playing)
                ppq += n * (std::isfinite (bpm) && bpm > 0 ? std::clamp (bpm, 20.0, 400.0) : 120.0) / 60.0 / sampleRate;
        }
    }

    std::vector<long> samples() const
    {
        std::vector<long> s;
        for (auto& c : recorder.clicks)
            s.push_back (c.sample);
        return s;
    }

    std::vector<int> slots() const
    {
        std::vector<int> s;
        for (auto& c : recorder.clicks)
            s.push_back (c.slot);
        return s;
    }
};

} // namespace KeyedRuns
