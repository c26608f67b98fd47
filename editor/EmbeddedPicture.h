#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ResourceLookup.h"

namespace wexla
{
// A picture compiled into the plug-in: found by name when the window is built, decoded the first
// time it is asked for. A window thus decodes only what it shows (the stick's 68 frames are
// decoded one by one as the stick reaches them), and opens without decoding the rest. The
// framework's image cache keys decoded pictures by the address of their bytes, so windows open at
// the same time share them.
class EmbeddedPicture
{
public:
    EmbeddedPicture() = default;
    EmbeddedPicture (const ResourceLookup& lookup, const juce::String& name);
    // A picture already decoded.
    explicit EmbeddedPicture (juce::Image picture) : decoded (std::move (picture)) {}

    // Whether the lookup found the picture's bytes (or it was given decoded).
    bool isFound() const noexcept { return data != nullptr || decoded.isValid(); }

    // The decoded picture; invalid when it was not found or its bytes do not decode.
    const juce::Image& get();

private:
    const char* data = nullptr;
    int size = 0;
    juce::Image decoded;
};
} // namespace wexla
