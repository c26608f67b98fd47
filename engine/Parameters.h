#pragma once

#include <algorithm>
#include <array>

namespace wexla
{
// The four parameters. Every reader addresses a parameter by its index, which is also its position in
// the processor's parameter list and, written in decimal, its ID.
struct ParameterInfo
{
    int index;
    float minimum;
    float maximum;
    float defaultValue;
    const char* name;

    float normalisedDefault() const noexcept { return (defaultValue - minimum) / (maximum - minimum); }
};

enum ParameterIndex
{
    compressionParameter = 0,
    roomLevelParameter = 1,
    outputLevelParameter = 2,
    holdNoteParameter = 3,
    numParameters = 4
};

inline constexpr std::array<ParameterInfo, numParameters> kParameterInfo {{
    { compressionParameter, 0.0f, 1.0f, 0.25f, "Compression" },
    { roomLevelParameter,   0.0f, 1.0f, 0.5f,  "Room Level" },
    { outputLevelParameter, 0.0f, 1.0f, 0.5f,  "Output Level" },
    { holdNoteParameter,    0.0f, 1.0f, 0.0f,  "Hold Note" },
}};

// A parameter value brought into its range of 0 to 1. Written so that NaN counts as 0.
inline float clampParameterValue (float value) noexcept
{
    return value > 0.0f ? std::min (value, 1.0f) : 0.0f;
}

// What the instrument plays with. Values come from hosts and saved states the instrument does not
// control, so they are brought into range here, once; nothing behind the instrument checks them again.
struct Parameters
{
    float compression = kParameterInfo[compressionParameter].defaultValue;
    float roomLevel = kParameterInfo[roomLevelParameter].defaultValue;
    float outputLevel = kParameterInfo[outputLevelParameter].defaultValue;
    bool holdNote = false;

    using Values = std::array<float, numParameters>;

    // From the four values by index: each clamped to 0 to 1, Hold Note on above one half.
    static Parameters fromValues (const Values& values) noexcept
    {
        Parameters p;
        p.compression = clampParameterValue (values[compressionParameter]);
        p.roomLevel = clampParameterValue (values[roomLevelParameter]);
        p.outputLevel = clampParameterValue (values[outputLevelParameter]);
        p.holdNote = clampParameterValue (values[holdNoteParameter]) > 0.5f;
        return p;
    }
};
} // namespace wexla
