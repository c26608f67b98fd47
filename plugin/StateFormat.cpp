/*
 * Writes and reads the saved-state blob: a header, the version, then little-endian floats in a
 * fixed order. The floats are the parameters before the zoom, the zoom, the remaining parameters,
 * and finally the preset index. Reading starts from the defaults and overwrites only what the
 * version and the byte count show was written, so older and shorter blobs still load.
 */
#include "StateFormat.h"

#include <cstring>

#include "editor/WindowZoom.h"
#include "engine/Presets.h"

namespace wexla
{
namespace StateFormat
{
namespace
{
constexpr int firstVersionParameters = 4;

// Takes four bytes as a little-endian bit pattern and copies them into a float, so the result is
// the same on either byte order.
float floatAt (const uint8_t* bytes)
{
    const auto bits = juce::ByteOrder::littleEndianInt (bytes);
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}
} // namespace

Values defaultValues()
{
    Values values {};
    for (const auto& info : kParameterInfo)
        values[(size_t) info.index] = info.defaultValue;
    return values;
}

void append (juce::MemoryBlock& block, const Values& values, float windowZoom, int preset)
{
    char header[headerSize];
    // Spaces fill the header, and zero bytes go at 5 and 31.
    std::memset (header, ' ', sizeof (header));
    std::memcpy (header, "WEXLA", 5);
    header[5] = 0;
    header[31] = 0;
    block.append (header, sizeof (header));

    const auto versionLE = juce::ByteOrder::swapIfBigEndian (version);
    block.append (&versionLE, sizeof (versionLE));

    const auto appendFloat = [&block] (float value)
    {
        uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        block.append (&bits, sizeof (bits));
    };

    for (int i = 0; i < parametersBeforeZoom; ++i)
        appendFloat (values[(size_t) i]);
    // The zoom sits between the two runs of parameter values, where its version appended it.
    // Parameters added later follow it.
    appendFloat (windowZoom);
    for (int i = parametersBeforeZoom; i < numParameters; ++i)
        appendFloat (values[(size_t) i]);
    // The preset index is stored as a float, like every other value. read accepts it only when it
    // is a whole number.
    appendFloat ((float) preset);
}

std::optional<Contents> read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < (int) firstBlobSize)
        return std::nullopt;

    const auto* bytes = static_cast<const uint8_t*> (data);
    const auto blobVersion = juce::ByteOrder::littleEndianInt (bytes + headerSize);

    // A first-version blob may be followed by anything: only its own values are read.
    const auto valuesWritten = blobVersion >= choicesVersion ? parametersBeforeZoom : firstVersionParameters;
    // The count is capped by the whole floats present. A 52-byte first-version blob holds (52 -
    // 36) / 4 = 4.
    const auto valuesHeld = std::min<int> (valuesWritten, (sizeInBytes - (int) valuesOffset) / 4);

    Contents contents;
    contents.values = defaultValues();
    for (int i = 0; i < valuesHeld; ++i)
        contents.values[(size_t) i] = floatAt (bytes + valuesOffset + 4 * (size_t) i);

    if (blobVersion >= feelVersion)
    {
        // For a blob that ends before laterValuesOffset, this count is negative and nothing is
        // read.
        const auto laterHeld = std::min<int> (numParameters - parametersBeforeZoom, (sizeInBytes - (int) laterValuesOffset) / 4);
        for (int i = 0; i < laterHeld; ++i)
            contents.values[(size_t) (parametersBeforeZoom + i)] = floatAt (bytes + laterValuesOffset + 4 * (size_t) i);
    }

    // The size check makes sure the four zoom bytes lie inside the blob.
    if (blobVersion >= zoomVersion && sizeInBytes >= (int) laterValuesOffset)
        if (const auto zoom = floatAt (bytes + windowZoomOffset); WindowZoom::isOffered (zoom))
            contents.windowZoom = zoom;

    if (blobVersion >= version && sizeInBytes >= (int) blobSize)
        if (const auto preset = floatAt (bytes + presetOffset); preset >= 0.0f && preset < (float) Presets::count && preset == std::floor (preset))
            contents.preset = (int) preset;

    return contents;
}
} // namespace StateFormat
} // namespace wexla
