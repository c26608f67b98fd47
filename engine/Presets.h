#pragma once

#include <array>

#include "Parameters.h"

namespace wexla
{
// Named sets of every parameter, offered to hosts as the plug-in's programs. The first is the
// instrument as it starts.
struct Preset
{
    const char* name;
    const char* purpose; // what a musician picks it for, in a few words
    Parameters::Values values; // normalised, by parameter index
};

namespace Presets
{
constexpr int count = 14;

// The preset at index, clamped into the table.
const Preset& get (int index) noexcept;
} // namespace Presets
} // namespace wexla
