#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace wexla
{
// The parameters. Every reader addresses a parameter by its index, which is also its position in
// the processor's parameter list and, written in decimal, its ID. New parameters are only ever
// appended: hosts and saved projects know the others by their index.
struct ParameterInfo
{
    static constexpr int maxChoices = 5;

    int index;
    float minimum;
    float maximum;
    float defaultValue;
    const char* name;
    // A choice parameter names its values; a continuous one has none. The plain value of a choice is
    // the index of its value, and its normalised value spreads the choices evenly over 0 to 1.
    std::array<const char*, maxChoices> choices {};
    // What a continuous parameter's plain value counts ("%"), or nothing.
    const char* unit = nullptr;

    constexpr int numChoices() const noexcept
    {
        int n = 0;
        while (n < maxChoices && choices[(size_t) n] != nullptr)
            ++n;
        return n;
    }

    constexpr bool isChoice() const noexcept { return numChoices() > 0; }

    float normalisedDefault() const noexcept { return normalisedFromPlain (defaultValue); }

    float plainFromNormalised (float normalised) const noexcept
    {
        return minimum + (maximum - minimum) * normalised;
    }

    float normalisedFromPlain (float plain) const noexcept
    {
        return (plain - minimum) / (maximum - minimum);
    }
};

enum ParameterIndex
{
    compressionParameter = 0,
    roomLevelParameter = 1,
    outputLevelParameter = 2,
    holdNoteParameter = 3,
    stickParameter = 4,
    positionSourceParameter = 5,
    pressureSourceParameter = 6,
    keysParameter = 7,
    swingParameter = 8,
    humanizeParameter = 9,
    swingGridParameter = 10,
    numParameters = 11
};

// The stick, in the bank's order.
enum class Stick { hardwood = 0, steel = 1, bamboo = 2 };

// What moves the stick along the ridges.
enum class PositionSource { modWheel = 0, pitchBend = 1 };

// What sets how hard the stick presses.
enum class PressureSource { speed = 0, velocity = 1, aftertouch = 2, breath = 3, expression = 4 };

// What the keys play: one click each, or strokes and rhythms of the stick.
enum class KeyMode { click = 0, scrape = 1 };

// Which notes of the keys' rhythms swing: every second sixteenth, or every second eighth.
enum class SwingGrid { sixteenths = 0, eighths = 1 };

inline constexpr std::array<ParameterInfo, numParameters> kParameterInfo {{
    { compressionParameter, 0.0f, 1.0f, 0.25f, "Compression" },
    { roomLevelParameter,   0.0f, 1.0f, 0.5f,  "Room Level" },
    { outputLevelParameter, 0.0f, 1.0f, 0.5f,  "Output Level" },
    { holdNoteParameter,    0.0f, 1.0f, 0.0f,  "Hold Note" },
    { stickParameter,          0.0f, 2.0f, 0.0f, "Stick",    { "Hardwood", "Steel", "Bamboo" } },
    { positionSourceParameter, 0.0f, 1.0f, 0.0f, "Position", { "Mod Wheel", "Pitch Bend" } },
    { pressureSourceParameter, 0.0f, 4.0f, 0.0f, "Pressure", { "Speed", "Velocity", "Aftertouch", "Breath", "Expression" } },
    { keysParameter,           0.0f, 1.0f, 0.0f, "Keys",     { "Click", "Scrape" } },
    { swingParameter,     50.0f, 75.0f, 50.0f, "Swing",      {}, "%" },
    { humanizeParameter,   0.0f, 100.0f, 0.0f, "Humanize",   {}, "%" },
    { swingGridParameter,  0.0f, 1.0f, 0.0f,   "Swing Grid", { "Sixteenths", "Eighths" } },
}};

// A parameter value brought into its range of 0 to 1. Written so that NaN counts as 0.
inline float clampParameterValue (float value) noexcept
{
    return value > 0.0f ? std::min (value, 1.0f) : 0.0f;
}

// The choice nearest to a normalised value (NaN and values below 0 pick the first choice).
inline int choiceIndex (ParameterIndex index, float normalised) noexcept
{
    const auto& info = kParameterInfo[(size_t) index];
    const auto plain = info.plainFromNormalised (clampParameterValue (normalised));
    return std::clamp ((int) std::lround (plain), 0, info.numChoices() - 1);
}

// The Swing parameter's percentage as a share of the pair. 66.7 % is the triplet: a setting that shows
// as 66.7 % plays exactly two thirds, so that it lands on the triplet's sample.
inline float swingShare (float percent) noexcept
{
    constexpr float triplet = 2.0f / 3.0f;
    const auto share = percent / 100.0f;
    return std::fabs (share - triplet) < 0.0005f ? triplet : share;
}

// What the instrument plays with. Values come from hosts and saved states the instrument does not
// control, so they are brought into range here, once; nothing behind the instrument checks them again.
struct Parameters
{
    float compression = kParameterInfo[compressionParameter].defaultValue;
    float roomLevel = kParameterInfo[roomLevelParameter].defaultValue;
    float outputLevel = kParameterInfo[outputLevelParameter].defaultValue;
    bool holdNote = false;
    Stick stick = Stick::hardwood;
    PositionSource positionSource = PositionSource::modWheel;
    PressureSource pressureSource = PressureSource::speed;
    KeyMode keys = KeyMode::click;
    float swing = 0.5f;   // the share of a pair of the swing grid that its first note takes, 0.5 to 0.75
    float humanize = 0.0f; // 0 to 1
    SwingGrid swingGrid = SwingGrid::sixteenths;

    // Normalised values (0 to 1), by index.
    using Values = std::array<float, numParameters>;

    static Values defaultValues() noexcept
    {
        Values values {};
        for (const auto& info : kParameterInfo)
            values[(size_t) info.index] = info.normalisedDefault();
        return values;
    }

    // From normalised values by index: each clamped to 0 to 1, Hold Note on above one half, a choice
    // the nearest of its values.
    static Parameters fromValues (const Values& values) noexcept
    {
        Parameters p;
        p.compression = clampParameterValue (values[compressionParameter]);
        p.roomLevel = clampParameterValue (values[roomLevelParameter]);
        p.outputLevel = clampParameterValue (values[outputLevelParameter]);
        p.holdNote = clampParameterValue (values[holdNoteParameter]) > 0.5f;
        p.stick = (Stick) choiceIndex (stickParameter, values[stickParameter]);
        p.positionSource = (PositionSource) choiceIndex (positionSourceParameter, values[positionSourceParameter]);
        p.pressureSource = (PressureSource) choiceIndex (pressureSourceParameter, values[pressureSourceParameter]);
        p.keys = (KeyMode) choiceIndex (keysParameter, values[keysParameter]);
        p.swing = swingShare (kParameterInfo[swingParameter].plainFromNormalised (clampParameterValue (values[swingParameter])));
        p.humanize = clampParameterValue (values[humanizeParameter]);
        p.swingGrid = (SwingGrid) choiceIndex (swingGridParameter, values[swingGridParameter]);
        return p;
    }
};
} // namespace wexla
