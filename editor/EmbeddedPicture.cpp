/*
 * Keeps the address and length the lookup gives, treating a zero length as not found, and decodes
 * through the image cache on each get until a decode succeeds.
 */
#include "EmbeddedPicture.h"

namespace wexla
{
EmbeddedPicture::EmbeddedPicture (const ResourceLookup& lookup, const juce::String& name)
{
    const auto* bytes = lookup (name.toRawUTF8(), size);

    if (bytes != nullptr && size > 0)
        data = bytes;
    else
        size = 0;
}

const juce::Image& EmbeddedPicture::get()
{
    if (! decoded.isValid() && data != nullptr)
        decoded = juce::ImageCache::getFromMemory (data, size);

    return decoded;
}
} // namespace wexla
