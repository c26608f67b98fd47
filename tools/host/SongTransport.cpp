/*
 * Turns SongSettings into the position a plug-in reads from the play head. moveTo computes the
 * sample time, seconds, play state, quarter-note position, tempo and bar for a sample and stores
 * them, and getPosition returns that stored copy. The constructor sorts the tempo changes by time
 * once, which tempoAt and ppqAt rely on, and places the head at sample 0.
 */
#include "SongTransport.h"

#include <algorithm>
#include <cmath>

SongPlayHead::SongPlayHead (const SongSettings& s, double rate) : song (s), sampleRate (rate)
{
    // stable_sort keeps changes at the same time in their given order, so the one listed last
    // takes effect.
    std::stable_sort (song.tempoChanges.begin(), song.tempoChanges.end(),
                      [] (const auto& a, const auto& b) { return a.first < b.first; });
    moveTo (0);
}

double SongPlayHead::tempoAt (double seconds) const
{
    // The last change at or before the time applies; before any change the base tempo holds.
    auto bpm = song.bpm;
    for (const auto& [from, tempo] : song.tempoChanges)
        if (from <= seconds)
            bpm = tempo;
    return bpm;
}

double SongPlayHead::ppqAt (juce::int64 sample) const
{
    // A stopped transport stays at startPpq whatever the sample.
    if (! song.playing)
        return song.startPpq;

    // Quarters pass at each stretch's tempo; a tempo that is no tempo (0, NaN) leaves the song where it is.
    const auto seconds = (double) sample / sampleRate;
    const auto quartersPerSecond = [] (double bpm) { return std::isfinite (bpm) && bpm > 0.0 ? bpm / 60.0 : 0.0; };

    auto ppq = song.startPpq;
    auto from = 0.0;
    auto bpm = song.bpm;
    // At 120 bpm from startPpq 0, with a change to 60 bpm at 2 s, the position at 3 s is 2 × 2 + 1
    // × 1 = 5 quarters.
    for (const auto& [at, tempo] : song.tempoChanges)
    {
        if (at >= seconds)
            break;
        // A change at a negative or repeated time adds no quarters but still sets the tempo for
        // what follows.
        if (at > from)
        {
            ppq += (at - from) * quartersPerSecond (bpm);
            from = at;
        }
        bpm = tempo;
    }

    return ppq + (seconds - from) * quartersPerSecond (bpm);
}

void SongPlayHead::moveTo (juce::int64 sample)
{
    const auto ppq = ppqAt (sample);

    position = {};
    // A stopped transport reports time 0 whatever the sample.
    position.setTimeInSamples (song.playing ? sample : 0);
    position.setTimeInSeconds ((double) (song.playing ? sample : 0) / sampleRate);
    position.setIsPlaying (song.playing);
    position.setPpqPosition (ppq);

    if (song.hasTempo)
        position.setBpm (tempoAt ((double) sample / sampleRate));

    if (song.hasTimeSignature)
    {
        position.setTimeSignature (juce::AudioPlayHead::TimeSignature { song.numerator, song.denominator });

        // Bars are counted from the song's start; a signature that gives no bar length gives no bar.
        if (song.numerator > 0 && song.denominator > 0)
        {
            // Bar length in quarters: 6/8 gives 3, so ppq 7.5 lies in bar 2, which starts at 6.
            const auto barQuarters = song.numerator * 4.0 / song.denominator;
            const auto bar = std::floor (ppq / barQuarters);
            // A pre-roll gives negative bars, e.g. bar -1 starting at -4 for ppq -2 in 4/4; only
            // non-finite results are skipped.
            if (std::isfinite (bar))
            {
                position.setPpqPositionOfLastBarStart (bar * barQuarters);
                position.setBarCount ((juce::int64) bar);
            }
        }
    }
}
