/*
 * Builds the preset table once. Each preset starts from every parameter's normalised default and
 * overwrites only the parameters it lists, given as plain values and turned into normalised ones
 * through kParameterInfo. Presets::get hands out an entry by a clamped index.
 */
#include "Presets.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace wexla
{
namespace
{
// A preset from the defaults and the plain values that differ from them (a choice by its index).
Preset preset (const char* name, const char* purpose, std::initializer_list<std::pair<ParameterIndex, float>> plain)
{
    // Parameters a preset does not list keep their defaults, so an empty list gives the instrument
    // as it starts.
    Preset p { name, purpose, Parameters::defaultValues() };
    // A parameter listed twice takes the last of its values.
    for (const auto& [index, value] : plain)
    {
        const auto& info = kParameterInfo[(size_t) index];
        // Plain to normalised over the parameter's range: Swing 60 on 50 to 75 gives (60 - 50) /
        // 25 = 0.4, and the choice steel, 1 on 0 to 2, gives 0.5.
        p.values[(size_t) index] = info.normalisedFromPlain (value);
    }
    return p;
}

// Choices by their index in each parameter's list of choices, as plain values for preset().
constexpr float hardwood = 0, steel = 1, bamboo = 2;
constexpr float pitchBend = 1;
constexpr float velocity = 1, aftertouch = 2, breath = 3, expression = 4;
constexpr float scrape = 1;
constexpr float eighths = 1;
constexpr float on = 1;

// The braces must hold Presets::count entries: fewer would leave the last ones value-initialised
// with null names, and more would not compile.
const std::array<Preset, Presets::count> presets {{
    preset ("Default", "the wheel scrapes a hardwood stick, as Wexla starts", {}),
    preset ("Steel Stick", "a bright, cutting scrape", { { stickParameter, steel } }),
    preset ("Bamboo Stick", "a soft, woody scrape for quiet songs", { { stickParameter, bamboo }, { roomLevelParameter, 0.4f } }),
    preset ("Drum Part", "a General MIDI drum part's guiro notes and the stroke keys",
            { { keysParameter, scrape }, { roomLevelParameter, 0.3f } }),
    preset ("Merengue Keys", "the rhythm keys on a steel stick, pressed close and tight",
            { { keysParameter, scrape }, { stickParameter, steel }, { compressionParameter, 0.4f }, { humanizeParameter, 30 } }),
    preset ("Cumbia Swing", "rhythm keys with swung sixteenths and a human hand",
            { { keysParameter, scrape }, { swingParameter, 60 }, { humanizeParameter, 40 } }),
    preset ("Triplet Shuffle", "rhythm keys with eighths swung on the triplet",
            { { keysParameter, scrape }, { swingParameter, 66.7f }, { swingGridParameter, eighths }, { humanizeParameter, 25 } }),
    preset ("Velocity Taps", "every key as hard as it is struck, for drum pads",
            { { pressureSourceParameter, velocity } }),
    preset ("Pitch Bend Strip", "a ribbon or bend strip scrapes without a key held",
            { { positionSourceParameter, pitchBend }, { holdNoteParameter, on } }),
    preset ("Aftertouch Pads", "pressing the keys or pads harder presses the stick harder",
            { { pressureSourceParameter, aftertouch } }),
    preset ("Breath Control", "a breath controller presses the stick",
            { { pressureSourceParameter, breath } }),
    preset ("Expression Pedal", "an expression pedal presses the stick",
            { { pressureSourceParameter, expression } }),
    preset ("Dry and Close", "no room, tight and upfront for a busy mix",
            { { roomLevelParameter, 0.0f }, { compressionParameter, 0.5f }, { outputLevelParameter, 0.55f } }),
    preset ("Ballad Room", "a gentle scrape in a generous room",
            { { roomLevelParameter, 0.9f }, { compressionParameter, 0.15f }, { stickParameter, bamboo } }),
}};
} // namespace

const Preset& Presets::get (int index) noexcept
{
    // An index outside the table gives its nearest end: -3 gives Default, and 20 gives Ballad Room
    // at index 13.
    return presets[(size_t) std::clamp (index, 0, count - 1)];
}
} // namespace wexla
