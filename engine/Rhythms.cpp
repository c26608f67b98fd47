#include "Rhythms.h"

#include <algorithm>
#include <initializer_list>

namespace wexla
{
namespace
{
constexpr auto down = StrokeDirection::down;
constexpr auto up = StrokeDirection::up;
constexpr float soft = 0.75f; // the unaccented strokes of a figure

constexpr int quarter = Rhythm::ticksPerQuarter;
constexpr int eighth = quarter / 2;
constexpr int sixteenth = quarter / 4;
constexpr int tripletEighth = quarter / 3;
constexpr int bar = 4 * quarter;

Rhythm rhythm (const char* name, std::initializer_list<RhythmStroke> strokes)
{
    Rhythm r;
    r.name = name;
    r.lengthTicks = bar;
    for (const auto& s : strokes)
        if (r.numStrokes < Rhythm::maxStrokes)
            r.strokes[(size_t) r.numStrokes++] = s;
    return r;
}

// Every figure is one 4/4 bar. A stroke moves for less than its place in the bar, so the figure
// breathes: a long stroke crosses 12 ridges in a dotted eighth, a short one 4 ridges in a sixteenth.
// Down strokes fall on the strong beats, as a player's hand pulls towards the body.
std::array<Rhythm, Rhythms::count> makeRhythms()
{
    constexpr int longStroke = quarter * 3 / 4;
    std::array<Rhythm, Rhythms::count> r;

    // Long, short-short, twice a bar.
    r[0] = rhythm ("Long-short-short", {
        { 0 * quarter, longStroke, 12, down },
        { 1 * quarter, sixteenth, 4, up, soft },
        { 1 * quarter + eighth, sixteenth, 4, down, soft },
        { 2 * quarter, longStroke, 12, up },
        { 3 * quarter, sixteenth, 4, down, soft },
        { 3 * quarter + eighth, sixteenth, 4, up, soft },
    });

    // One, two, three-and ("cha-cha"), four ("cha").
    r[1] = rhythm ("Cha-cha-chá", {
        { 0 * quarter, longStroke, 12, down },
        { 1 * quarter, longStroke, 12, up },
        { 2 * quarter, sixteenth, 4, down, soft },
        { 2 * quarter + eighth, sixteenth, 4, up, soft },
        { 3 * quarter, longStroke, 12, down },
    });

    // Slow: a long stroke, a triplet of short ones, two long ones.
    constexpr int tripletStroke = tripletEighth / 2;
    r[2] = rhythm ("Bolero", {
        { 0 * quarter, longStroke, 12, down },
        { 1 * quarter, tripletStroke, 3, up, soft },
        { 1 * quarter + tripletEighth, tripletStroke, 3, down, soft },
        { 1 * quarter + 2 * tripletEighth, tripletStroke, 3, up, soft },
        { 2 * quarter, longStroke, 12, down },
        { 3 * quarter, longStroke, 12, up },
    });

    // Sixteen sixteenths, back and forth, the beats accented.
    r[3] = rhythm ("Merengue", {});
    for (int i = 0; i < 16; ++i)
        r[3].strokes[(size_t) i] = { i * sixteenth, 2, 3, i % 2 == 0 ? down : up, i % 4 == 0 ? 1.0f : soft };
    r[3].numStrokes = 16;

    // On every beat an eighth and two sixteenths.
    r[4] = rhythm ("Cumbia", {});
    for (int beat = 0; beat < 4; ++beat)
    {
        r[4].strokes[(size_t) (3 * beat)] = { beat * quarter, 4, 4, down };
        r[4].strokes[(size_t) (3 * beat + 1)] = { beat * quarter + eighth, 2, 3, up, soft };
        r[4].strokes[(size_t) (3 * beat + 2)] = { beat * quarter + eighth + sixteenth, 2, 3, down, soft };
    }
    r[4].numStrokes = 12;

    // Swung: a long stroke of two triplet eighths and a short one on every beat.
    r[5] = rhythm ("Shuffle", {});
    for (int beat = 0; beat < 4; ++beat)
    {
        r[5].strokes[(size_t) (2 * beat)] = { beat * quarter, 6, 8, down };
        r[5].strokes[(size_t) (2 * beat + 1)] = { beat * quarter + 2 * tripletEighth, 3, 3, up, soft };
    }
    r[5].numStrokes = 8;

    // Two half-note sweeps a bar, for slow songs.
    r[6] = rhythm ("Slow sweep", {
        { 0, 2 * quarter - 4, 18, down },
        { 2 * quarter, 2 * quarter - 4, 18, up },
    });

    return r;
}

const std::array<Rhythm, Rhythms::count> table = makeRhythms();
} // namespace

const Rhythm& Rhythms::get (int index) noexcept
{
    return table[(size_t) std::clamp (index, 0, count - 1)];
}
} // namespace wexla
