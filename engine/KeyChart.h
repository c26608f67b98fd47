#pragma once

#include <array>

namespace wexla
{
// Which way a stroke moves the stick: up the ridges (the wheel's way up), down, or the other way from
// the last stroke, as a player's hand goes back and forth.
enum class StrokeDirection { up, down, alternate };

// A single stroke as a key plays it: its length in quarter notes (or the song's whole bar) and how many
// ridges it crosses, one click each.
struct StrokeShape
{
    double quarters = 0.0;
    bool wholeBar = false;
    int ridges = 0;
    StrokeDirection direction = StrokeDirection::alternate;
};

// What a key does when Keys is on Scrape. Keys without a role play one click, as in Click.
struct KeyRole
{
    enum class Kind { click, stroke, rhythm };

    Kind kind = Kind::click;
    StrokeShape stroke;  // for a stroke key
    int rhythm = -1;     // for a rhythm key: its index in the rhythm table
    const char* name = nullptr;
};

namespace KeyChart
{
constexpr int firstRhythmKey = 36; // C2: the rhythms on the white keys of C2 to B2
constexpr int firstStrokeKey = 48; // C3 to C4: the single strokes
constexpr int lastStrokeKey = 60;
constexpr int shortGuiroKey = 73;  // General MIDI's percussion map
constexpr int longGuiroKey = 74;

KeyRole roleOf (int note) noexcept;

// The key of a rhythm (its index in the rhythm table): the white keys from C2 up.
int rhythmKey (int rhythm) noexcept;
} // namespace KeyChart
} // namespace wexla
