/*
 * Reads the four parameter values out of a saved session. The snapshot XML is parsed, and the
 * first processor named "Wexla" under Routes/Route is found. Its type chooses where the state
 * bytes live: in a base64 chunk inside the snapshot for VST3, or in a state.ttl file under the
 * session's plugins folder for LV2. Both paths decode the bytes and hand them to findInBytes,
 * which scans for the blob header. Every failure returns nothing and sets whyNot through failure.
 */
#include "SavedWexlaState.h"

#include <cstring>

namespace SavedWexlaState
{
namespace
{
// sizeof (header) is 6, so the memcmp also requires the zero after the five letters.
constexpr char header[] = "WEXLA"; // with its terminating zero, as the blob stores it
// The four floats take bytes 36 to 51 of the blob: 36 + 4 × 4 = 52, which is where blobSize ends.
constexpr size_t valuesOffset = 36;
constexpr size_t blobSize = 52;

// Lets each reader set its reason and return its empty result in one statement.
std::optional<Values> failure (juce::String& whyNot, const juce::String& reason)
{
    whyNot = reason;
    return std::nullopt;
}

const juce::XmlElement* findWexlaProcessor (const juce::XmlElement& session)
{
    // Routes are searched in document order and only the first match is returned.
    for (auto* routes : session.getChildWithTagNameIterator ("Routes"))
        for (auto* route : routes->getChildWithTagNameIterator ("Route"))
            for (auto* processor : route->getChildWithTagNameIterator ("Processor"))
                if (processor->getStringAttribute ("name") == "Wexla")
                    return processor;
    return nullptr;
}

// Ardour keeps a VST3 plug-in's state as a base64 chunk in the snapshot itself.
std::optional<Values> readVst3 (const juce::XmlElement& processor, juce::String& whyNot)
{
    auto* vst3 = processor.getChildByName ("vst3");
    auto* chunk = vst3 != nullptr ? vst3->getChildByName ("chunk") : nullptr;
    if (chunk == nullptr)
        return failure (whyNot, "the VST3 processor has no chunk");

    juce::MemoryOutputStream decoded;
    if (! juce::Base64::convertFromBase64 (decoded, chunk->getAllSubText().trim()))
        return failure (whyNot, "the VST3 chunk is not base64");

    return findInBytes (decoded.getMemoryBlock());
}

// Ardour keeps an LV2 plug-in's state in plugins/<processor id>/<state-dir>/state.ttl, where the
// plug-in's own state is a literal in the framework's base64 form.
std::optional<Values> readLv2 (const juce::File& sessionFolder, const juce::XmlElement& processor, juce::String& whyNot)
{
    auto* lv2 = processor.getChildByName ("lv2");
    if (lv2 == nullptr || ! lv2->hasAttribute ("state-dir"))
        return failure (whyNot, "the LV2 processor names no state folder");

    const auto stateFile = sessionFolder.getChildFile ("plugins")
                               .getChildFile (processor.getStringAttribute ("id"))
                               .getChildFile (lv2->getStringAttribute ("state-dir"))
                               .getChildFile ("state.ttl");
    const auto turtle = stateFile.loadFileAsString();
    // Takes the text between the first pair of double quotes after the first ":StateString>"; a
    // missing file loads as an empty string and fails here as having no literal.
    const auto literal = turtle.fromFirstOccurrenceOf (":StateString>", false, false)
                             .fromFirstOccurrenceOf ("\"", false, false)
                             .upToFirstOccurrenceOf ("\"", false, false);
    if (literal.isEmpty())
        return failure (whyNot, "no state string in " + stateFile.getFullPathName());

    juce::MemoryBlock decoded;
    if (! decoded.fromBase64Encoding (literal))
        return failure (whyNot, "the LV2 state string does not decode");

    return findInBytes (decoded);
}
} // namespace

std::optional<Values> findInBytes (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    // A candidate must have all 52 bytes inside the block, so a header too near the end is skipped
    // and the first complete blob wins. Example: a 60-byte block tries starts 0 to 8.
    for (size_t i = 0; i + blobSize <= bytes.getSize(); ++i)
    {
        if (std::memcmp (data + i, header, sizeof (header)) != 0)
            continue;

        Values values {};
        for (size_t v = 0; v < values.size(); ++v)
        {
            // Each value is read as little-endian bits and copied into a float, so the result does
            // not depend on the machine's byte order.
            const auto bits = juce::ByteOrder::littleEndianInt (data + i + valuesOffset + 4 * v);
            std::memcpy (&values[v], &bits, sizeof (float));
        }
        return values;
    }
    return std::nullopt;
}

std::optional<Values> read (const juce::File& snapshot, juce::String& whyNot)
{
    const auto session = juce::XmlDocument::parse (snapshot);
    if (session == nullptr)
        return failure (whyNot, "cannot read " + snapshot.getFullPathName());

    const auto* processor = findWexlaProcessor (*session);
    if (processor == nullptr)
        return failure (whyNot, "no Wexla processor in " + snapshot.getFullPathName());

    const auto type = processor->getStringAttribute ("type");
    auto values = type == "vst3" ? readVst3 (*processor, whyNot)
                : type == "lv2"  ? readLv2 (snapshot.getParentDirectory(), *processor, whyNot)
                                 : failure (whyNot, "unknown processor type " + type);
    // A reader that failed with its own reason keeps it; only a findInBytes miss, which sets no
    // reason, gets this general one.
    if (! values && whyNot.isEmpty())
        whyNot = "no Wexla state in the " + type + " processor's saved state";
    return values;
}
} // namespace SavedWexlaState
