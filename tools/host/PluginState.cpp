/*
 * Moves a plug-in instance's saved state between the instance, memory and files. It also takes the
 * plug-in's own bytes out of the framework's host-side wrapping: for VST3 an XML document holding
 * them base64-encoded under IComponent, for LV2 a quoted base64 string after "StateString>".
 * setWindowZoom chains these steps: save, extract the own bytes, rewrite them through StateFormat
 * with the new zoom, put them back into the same wrapping, and restore the instance. File and zoom
 * failures throw HostError, while the extraction functions return nothing instead.
 */
#include "PluginState.h"

#include "HostError.h"
#include "plugin/StateFormat.h"

namespace PluginState
{
juce::MemoryBlock save (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

void restore (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    instance.setStateInformation (state.getData(), (int) state.getSize());
}

juce::MemoryBlock readFile (const juce::File& file)
{
    juce::MemoryBlock state;
    // A missing path, a directory and a failed read all give the same "cannot read" error.
    if (! file.existsAsFile() || ! file.loadFileAsData (state))
        throw HostError ("cannot read state file: " + file.getFullPathName());

    // An empty file is refused separately, so a state read from a file never has zero bytes.
    if (state.isEmpty())
        throw HostError ("state file is empty: " + file.getFullPathName());

    return state;
}

void writeFile (const juce::MemoryBlock& state, const juce::File& file)
{
    if (! file.replaceWithData (state.getData(), state.getSize()))
        throw HostError ("cannot write state file: " + file.getFullPathName());
}

std::optional<juce::MemoryBlock> vst3ComponentState (const juce::MemoryBlock& hostState)
{
    // The framework's VST3 host keeps the component's bytes, encoded, in an XML document.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    // Bytes that do not decode to XML, or whose root is not VST3PluginState, are treated as not
    // being a VST3 host state.
    if (xml == nullptr || ! xml->hasTagName ("VST3PluginState"))
        return std::nullopt;

    const auto* component = xml->getChildByName ("IComponent");
    if (component == nullptr)
        return std::nullopt;

    juce::MemoryBlock bytes;
    // getAllSubText joins every text child of IComponent, so the base64 is read whole; text that
    // is not valid base64 gives nothing.
    if (! bytes.fromBase64Encoding (component->getAllSubText()))
        return std::nullopt;

    return bytes;
}

namespace
{
// Where the framework's LV2 client's encoded bytes lie in the LV2 host's state (see ownState): the
// first character and one past the last; nothing when they are not there.
std::optional<juce::Range<int>> lv2StateStringRange (const juce::String& text)
{
    // Takes the text between the first two double quotes after the first "StateString>"; in
    // StateString> "xyz" the range covers xyz, and a missing marker or quote gives nothing.
    const auto property = text.indexOf ("StateString>");
    const auto open = property >= 0 ? text.indexOfChar (property, '"') : -1;
    const auto close = open >= 0 ? text.indexOfChar (open + 1, '"') : -1;
    if (close < 0)
        return std::nullopt;
    return juce::Range<int> (open + 1, close);
}
} // namespace

std::optional<juce::MemoryBlock> ownState (const juce::MemoryBlock& hostState, const juce::String& format)
{
    // Only the exact name "VST3" selects the XML path; any other format name is searched for an
    // LV2 state string.
    if (format == "VST3")
        return vst3ComponentState (hostState);

    const auto text = hostState.toString();
    const auto range = lv2StateStringRange (text);
    juce::MemoryBlock bytes;
    if (! range || ! bytes.fromBase64Encoding (text.substring (range->getStart(), range->getEnd())))
        return std::nullopt;
    return bytes;
}

namespace
{
// The plug-in's own bytes with the zoom put in; nothing when they are not a Wexla state that keeps one.
std::optional<juce::MemoryBlock> withZoom (const juce::MemoryBlock& own, float zoom)
{
    // Refuses unless StateFormat parses the bytes, they hold at least a full blob, and the
    // little-endian version stored right after the header is at least the current version, the
    // first that keeps a zoom.
    const auto contents = wexla::StateFormat::read (own.getData(), (int) own.getSize());
    if (! contents || own.getSize() < wexla::StateFormat::blobSize
        || juce::ByteOrder::littleEndianInt (own.begin() + wexla::StateFormat::headerSize) < wexla::StateFormat::version)
        return std::nullopt;

    // Whatever the plug-in format appended to the plug-in's blob stays behind it.
    juce::MemoryBlock result;
    // The blob is written afresh from the parsed values and preset with the new zoom; a missing
    // preset is written as 0.
    wexla::StateFormat::append (result, contents->values, zoom, contents->preset.value_or (0));
    result.append (own.begin() + wexla::StateFormat::blobSize, own.getSize() - wexla::StateFormat::blobSize);
    return result;
}

// The framework's VST3 host keeps the component's bytes, encoded, in an XML document.
std::optional<juce::MemoryBlock> withZoomInVst3State (const juce::MemoryBlock& hostState, float zoom)
{
    const auto own = vst3ComponentState (hostState);
    const auto changed = own ? withZoom (*own, zoom) : std::nullopt;
    if (! changed)
        return std::nullopt;

    // The XML is parsed again in order to edit it; vst3ComponentState having succeeded on the same
    // bytes means the root and its IComponent child are present.
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = xml->getChildByName ("IComponent");
    // Old text children are removed before the new base64 is added, so the element holds only the
    // rewritten bytes.
    component->deleteAllTextElements();
    component->addTextElement (changed->toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

std::optional<juce::MemoryBlock> withZoomInLv2State (const juce::MemoryBlock& hostState, float zoom)
{
    const auto text = hostState.toString();
    const auto range = lv2StateStringRange (text);
    const auto own = ownState (hostState, "LV2");
    const auto changed = own ? withZoom (*own, zoom) : std::nullopt;
    if (! range || ! changed)
        return std::nullopt;

    // Only the characters between the quotes are replaced; everything before and after, the quotes
    // included, is kept as it was.
    const auto changedText = text.substring (0, range->getStart()) + changed->toBase64Encoding() + text.substring (range->getEnd());
    // The bytes are the UTF-8 text without a terminating null.
    return juce::MemoryBlock (changedText.toRawUTF8(), changedText.getNumBytesAsUTF8());
}
} // namespace

void setWindowZoom (juce::AudioPluginInstance& instance, float zoom)
{
    const auto state = save (instance);
    // Any format name other than "VST3" is handled as LV2.
    const auto changed = instance.getPluginDescription().pluginFormatName == "VST3" ? withZoomInVst3State (state, zoom)
                                                                                    : withZoomInLv2State (state, zoom);
    if (! changed)
        throw HostError (instance.getName() + "'s saved state keeps no window zoom (not a Wexla state of version "
                         + juce::String (wexla::StateFormat::version) + " or later)");

    restore (instance, *changed);
}
} // namespace PluginState
