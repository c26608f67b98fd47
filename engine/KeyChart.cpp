#include "KeyChart.h"

#include <algorithm>

#include "ClickBankLayout.h"
#include "Rhythms.h"

namespace wexla
{
namespace
{
constexpr auto up = StrokeDirection::up;
constexpr auto down = StrokeDirection::down;
constexpr auto alternate = StrokeDirection::alternate;

KeyRole stroke (const char* name, double quarters, int ridges, StrokeDirection direction, bool wholeBar = false)
{
    KeyRole role;
    role.kind = KeyRole::Kind::stroke;
    role.stroke = { quarters, wholeBar, ridges, direction };
    role.name = name;
    return role;
}

// C3 to C4: pairs of up and down strokes from a thirty-second note to a whole bar, the longer ones
// over more ridges, then a fast stroke over the whole body.
KeyRole strokeKey (int note)
{
    switch (note - KeyChart::firstStrokeKey)
    {
        case 0:  return stroke ("1/32 stroke up", 0.125, 3, up);
        case 1:  return stroke ("1/32 stroke down", 0.125, 3, down);
        case 2:  return stroke ("1/16 stroke up", 0.25, 4, up);
        case 3:  return stroke ("1/16 stroke down", 0.25, 4, down);
        case 4:  return stroke ("1/8 stroke up", 0.5, 6, up);
        case 5:  return stroke ("1/8 stroke down", 0.5, 6, down);
        case 6:  return stroke ("1/4 stroke up", 1.0, 9, up);
        case 7:  return stroke ("1/4 stroke down", 1.0, 9, down);
        case 8:  return stroke ("1/2 stroke up", 2.0, 12, up);
        case 9:  return stroke ("1/2 stroke down", 2.0, 12, down);
        case 10: return stroke ("Long stroke up", 0.0, 24, up, true);
        case 11: return stroke ("Long stroke down", 0.0, 24, down, true);
        case 12: return stroke ("Full stroke", 1.0, ClickBankLayout::numRidges, alternate);
        default: return {};
    }
}

constexpr int whiteKeysOfAnOctave[] = { 0, 2, 4, 5, 7, 9, 11 };
} // namespace

int KeyChart::rhythmKey (int rhythm) noexcept
{
    return firstRhythmKey + whiteKeysOfAnOctave[std::clamp (rhythm, 0, 6)];
}

KeyRole KeyChart::roleOf (int note) noexcept
{
    // A flick over a few ridges, and a long stroke over two dozen in a dotted eighth (0.3 to 0.5 s at
    // the tempos of most songs).
    if (note == shortGuiroKey)
        return stroke ("Short Guiro", 0.125, 4, alternate);

    if (note == longGuiroKey)
        return stroke ("Long Guiro", 0.75, 24, alternate);

    if (note >= firstStrokeKey && note <= lastStrokeKey)
        return strokeKey (note);

    for (int i = 0; i < Rhythms::count; ++i)
    {
        if (note == rhythmKey (i))
        {
            KeyRole role;
            role.kind = KeyRole::Kind::rhythm;
            role.rhythm = i;
            role.name = Rhythms::get (i).name;
            return role;
        }
    }

    return {};
}
} // namespace wexla
