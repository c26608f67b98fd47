#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include <juce_core/juce_core.h>

#include "../engine/Parameters.h"

namespace wexla
{
// The saved state: a fixed blob. A 32-byte header ("WEXLA", a zero byte, 25 spaces, a zero byte), the
// format version and the parameters' plain values as little-endian floats, by index: for the first
// four the value from 0 to 1, for a choice the index of its value.
//
// The first version, 65537, held the first four parameters in 52 bytes; version 65538 appended the
// Stick, Position, Pressure and Keys choices in 68 bytes; version 65539 appends the window's zoom, a
// float (1 is 100 %), in 72 bytes; version 65540 appends the values of the parameters from Swing on
// after the zoom, in 84 bytes; version 65541 appends the index of the preset last chosen, a float, in
// 88 bytes.
namespace StateFormat
{
constexpr size_t headerSize = 32;
constexpr size_t valuesOffset = 36;
constexpr uint32_t firstVersion = 65537;
constexpr size_t firstBlobSize = 52;
constexpr uint32_t choicesVersion = 65538;
constexpr uint32_t zoomVersion = 65539;
constexpr uint32_t feelVersion = 65540;
constexpr uint32_t version = 65541;
constexpr int parametersBeforeZoom = swingParameter;
constexpr size_t windowZoomOffset = valuesOffset + 4 * parametersBeforeZoom;
constexpr size_t laterValuesOffset = windowZoomOffset + 4;
constexpr size_t presetOffset = laterValuesOffset + 4 * (numParameters - parametersBeforeZoom);
constexpr size_t blobSize = presetOffset + 4;

using Values = Parameters::Values; // plain values here

struct Contents
{
    Values values {};
    // The zoom the window was saved at; nothing when the blob holds none, or none that can be shown.
    std::optional<float> windowZoom;
    // The preset last chosen; nothing when the blob holds none, or no preset's index.
    std::optional<int> preset;
};

// The plain defaults: what a value the blob does not hold becomes.
Values defaultValues();

// Appends the blob to whatever the block already holds.
void append (juce::MemoryBlock& block, const Values& values, float windowZoom, int preset = 0);

// What a blob holds, or nothing when it is shorter than the first version's 52 bytes. The header is
// not checked, and any blob long enough gives its first four values from bytes 36 to 51, as the first
// version did. The later values are read when the version says they were written and as far as the
// blob holds them; the others keep their defaults. A zoom is kept only if it is one the window offers
// (WindowZoom::isOffered).
std::optional<Contents> read (const void* data, int sizeInBytes);
} // namespace StateFormat
} // namespace wexla
