#pragma once

#include <cmath>

namespace wexla
{
// What the host says about the song at the start of a block. Hosts leave out what they do not know,
// and some send nonsense: every field is checked where it is read (SongTime), never trusted.
struct HostTransport
{
    bool hasTempo = false;
    double bpm = 0.0;

    bool hasPosition = false;
    double ppqPosition = 0.0; // quarter notes since the song's start; negative in a pre-roll

    bool hasBarStart = false;
    double ppqPositionOfLastBarStart = 0.0;

    bool hasTimeSignature = false;
    int numerator = 4;
    int denominator = 4;

    bool isPlaying = false;
};

// The song's tempo and bar as the keys play them, with a defined value for everything the host
// leaves out or gets wrong.
namespace SongTime
{
constexpr double defaultBpm = 120.0;
constexpr double slowestBpm = 20.0;
constexpr double fastestBpm = 400.0;
constexpr double defaultBarQuarters = 4.0;

// 120 BPM without a tempo, or with one of 0, below, NaN or infinite; otherwise the tempo kept within
// 20 to 400 BPM.
inline double bpm (const HostTransport& t) noexcept
{
    if (! t.hasTempo || ! std::isfinite (t.bpm) || t.bpm <= 0.0)
        return defaultBpm;

    return std::fmin (std::fmax (t.bpm, slowestBpm), fastestBpm);
}

// A bar's length in quarter notes: numerator quarters of 4 / denominator. A missing signature, or one
// that is not a count of 1 to 64 over a power of two from 1 to 64, reads as 4/4.
inline double barQuarters (const HostTransport& t) noexcept
{
    if (! t.hasTimeSignature || t.numerator < 1 || t.numerator > 64)
        return defaultBarQuarters;

    for (int d = 1; d <= 64; d *= 2)
        if (t.denominator == d)
            return t.numerator * 4.0 / d;

    return defaultBarQuarters;
}

// Positions beyond this many quarter notes (about three weeks at 400 BPM) are taken for nonsense.
constexpr double largestPosition = 1.0e7;

inline bool hasUsablePosition (const HostTransport& t) noexcept
{
    return t.hasPosition && std::isfinite (t.ppqPosition) && std::fabs (t.ppqPosition) < largestPosition;
}

// Where the bar that holds ppq starts: the host's last bar start when it is one (at or before ppq, less
// than a bar before it), otherwise counted in whole bars from the song's start.
inline double barStart (const HostTransport& t, double ppq, double barLength) noexcept
{
    if (t.hasBarStart && std::isfinite (t.ppqPositionOfLastBarStart))
    {
        const auto into = ppq - t.ppqPositionOfLastBarStart;
        if (into >= -1.0e-9 && into < barLength)
            return t.ppqPositionOfLastBarStart;
    }

    return std::floor (ppq / barLength) * barLength;
}
} // namespace SongTime
} // namespace wexla
