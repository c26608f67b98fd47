#pragma once

#include <utility>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

// The song a render plays in: what the host's play head tells the plug-in at every block. Values are
// passed on as given, sensible or not, so that renders can try what a plug-in does with any of them.
struct SongSettings
{
    bool given = false; // without: the plug-in gets no play head at all

    bool hasTempo = false;
    double bpm = 120.0;
    std::vector<std::pair<double, double>> tempoChanges; // from this many seconds on, this tempo

    bool hasTimeSignature = false;
    int numerator = 4;
    int denominator = 4;

    double startPpq = 0.0; // quarter notes at the render's first sample; negative for a pre-roll
    bool playing = false;  // with the transport stopped the position stays at startPpq
};

// The play head of a render: moved to each block's first sample before the block is processed.
class SongPlayHead : public juce::AudioPlayHead
{
public:
    SongPlayHead (const SongSettings& song, double sampleRate);

    void moveTo (juce::int64 sample);

    juce::Optional<PositionInfo> getPosition() const override { return position; }

    // The tempo in force at a time, and the song position (in quarters) at a sample.
    double tempoAt (double seconds) const;
    double ppqAt (juce::int64 sample) const;

private:
    SongSettings song;
    double sampleRate;
    PositionInfo position;
};
