// Saved state across the plug-in boundary: what one instance saves, a fresh one restores.
#include <cstring>

#include <gtest/gtest.h>

#include "HostError.h"
#include "HostTestSupport.h"
#include "OfflineRenderer.h"
#include "ParameterAccess.h"
#include "PluginState.h"
#include "RecordingInstance.h"
#include "plugin/StateFormat.h"

using HostTestSupport::Bundle;

namespace
{
// Away from every default, so a restore that drops a value shows.
const std::pair<const char*, float> savedValues[] {
    { "Compression", 0.8f },
    { "Room Level", 0.125f },
    { "Output Level", 0.65f },
    { "Hold Note", 1.0f },
    { "Stick", 2.0f },    // Bamboo
    { "Position", 1.0f }, // Pitch Bend
    { "Pressure", 3.0f }, // Breath
    { "Keys", 1.0f },     // Scrape
    { "Swing", 62.5f },
    { "Humanize", 40.0f },
    { "Swing Grid", 1.0f }, // Eighths
};

void setSavedValues (juce::AudioPluginInstance& instance)
{
    for (const auto& [name, value] : savedValues)
        ParameterAccess::setPlainValue (ParameterAccess::require (instance, name), juce::String (value));

    OfflineRenderer::passOnParameterChanges (instance, 44100.0, 512);
}

float readFloat (const juce::MemoryBlock& block, size_t offset)
{
    float value = 0.0f;
    std::memcpy (&value, static_cast<const char*> (block.getData()) + offset, sizeof (value));
    return value;
}

class PluginStateRoundTrip : public testing::TestWithParam<Bundle>
{
};

TEST_P (PluginStateRoundTrip, AFreshInstanceRestoresEveryValue)
{
    juce::MemoryBlock state;
    {
        auto original = HostTestSupport::load (GetParam());
        setSavedValues (*original.instance);
        state = PluginState::save (*original.instance);
    }

    auto restored = HostTestSupport::load (GetParam());
    PluginState::restore (*restored.instance, state);
    OfflineRenderer::passOnParameterChanges (*restored.instance, 44100.0, 512);

    for (const auto& [name, value] : savedValues)
    {
        auto* parameter = ParameterAccess::find (*restored.instance, name);
        ASSERT_NE (parameter, nullptr) << name;
        EXPECT_NEAR (ParameterAccess::currentPlainValue (*parameter), value, 1.0e-6f) << name;
    }
}

TEST_P (PluginStateRoundTrip, RestoresThroughAStateFile)
{
    const juce::TemporaryFile file (".state");
    {
        auto original = HostTestSupport::load (GetParam());
        setSavedValues (*original.instance);
        PluginState::writeFile (PluginState::save (*original.instance), file.getFile());
    }

    auto restored = HostTestSupport::load (GetParam());
    PluginState::restore (*restored.instance, PluginState::readFile (file.getFile()));
    OfflineRenderer::passOnParameterChanges (*restored.instance, 44100.0, 512);

    EXPECT_NEAR (ParameterAccess::currentPlainValue (ParameterAccess::require (*restored.instance, "Output Level")), 0.65f, 1.0e-6f);
}

// The host tool's zoom goes into the plug-in's own bytes and nothing else changes: a fresh instance
// takes it, and keeps it in the state it saves.
TEST_P (PluginStateRoundTrip, AWindowZoomPutIntoTheStateIsKeptWithEveryValue)
{
    juce::MemoryBlock state;
    {
        auto original = HostTestSupport::load (GetParam());
        setSavedValues (*original.instance);
        PluginState::setWindowZoom (*original.instance, 1.75f);
        state = PluginState::save (*original.instance);
    }

    auto restored = HostTestSupport::load (GetParam());
    PluginState::restore (*restored.instance, state);
    OfflineRenderer::passOnParameterChanges (*restored.instance, 44100.0, 512);

    const auto own = PluginState::ownState (PluginState::save (*restored.instance), GetParam().format);
    ASSERT_TRUE (own.has_value());
    const auto contents = wexla::StateFormat::read (own->getData(), (int) own->getSize());
    ASSERT_TRUE (contents.has_value());
    EXPECT_EQ (contents->windowZoom, 1.75f);
    for (size_t i = 0; i < std::size (savedValues); ++i)
        EXPECT_FLOAT_EQ (contents->values[i], savedValues[i].second) << savedValues[i].first;
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginStateRoundTrip, testing::Values (HostTestSupport::vst3Bundle, HostTestSupport::lv2Bundle),
                          [] (const auto& info) { return std::string (info.param.format); });

// A plug-in of the given format whose saved state is the given bytes; it counts the states it is given.
class SavedStateStandIn : public RecordingInstance
{
public:
    SavedStateStandIn (juce::String formatName, juce::MemoryBlock savedState)
        : format (std::move (formatName)), state (std::move (savedState))
    {
    }

    void getStateInformation (juce::MemoryBlock& block) override { block = state; }
    void setStateInformation (const void*, int) override { ++restores; }
    void fillInPluginDescription (juce::PluginDescription& description) const override
    {
        description.name = getName();
        description.pluginFormatName = format;
    }

    int restores = 0;

private:
    juce::String format;
    juce::MemoryBlock state;
};

// What the framework's VST3 host saves around a component's bytes; nothing inside when none are given.
juce::MemoryBlock vst3HostState (const std::optional<juce::MemoryBlock>& component)
{
    juce::XmlElement xml ("VST3PluginState");
    if (component)
        xml.createNewChildElement ("IComponent")->addTextElement (component->toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    return state;
}

// A Wexla blob of the version before the window's zoom was kept: 68 bytes, and as many as a plug-in
// format's trailer after them makes.
juce::MemoryBlock blobWithoutZoom (size_t trailerBytes = 0)
{
    juce::MemoryBlock blob;
    wexla::StateFormat::append (blob, wexla::StateFormat::defaultValues(), 1.0f);
    blob.setSize (wexla::StateFormat::windowZoomOffset);
    const auto version = juce::ByteOrder::swapIfBigEndian (wexla::StateFormat::choicesVersion);
    blob.copyFrom (&version, wexla::StateFormat::headerSize, sizeof (version));
    blob.setSize (blob.getSize() + trailerBytes, true);
    return blob;
}

juce::MemoryBlock text (const char* characters) { return juce::MemoryBlock (characters, std::strlen (characters)); }

struct StateWithoutZoom
{
    const char* name;
    const char* format;
    juce::MemoryBlock state;
};

// The host tool's --zoom on a plug-in whose state has no zoom to put in: an error that says so, and
// the plug-in's state left alone.
class WindowZoomRefused : public testing::TestWithParam<StateWithoutZoom>
{
};

TEST_P (WindowZoomRefused, ForAStateThatKeepsNone)
{
    SavedStateStandIn plugin (GetParam().format, GetParam().state);
    try
    {
        PluginState::setWindowZoom (plugin, 1.5f);
        ADD_FAILURE() << "no error";
    }
    catch (const HostError& error)
    {
        EXPECT_TRUE (juce::String (error.what()).contains ("keeps no window zoom")) << error.what();
    }
    EXPECT_EQ (plugin.restores, 0);
}

INSTANTIATE_TEST_SUITE_P (States, WindowZoomRefused,
                          testing::Values (StateWithoutZoom { "Vst3AnotherPlugInsBytes", "VST3", vst3HostState (text ("another plug-in's state")) },
                                           StateWithoutZoom { "Vst3WexlaBlobWithoutZoom", "VST3", vst3HostState (blobWithoutZoom()) },
                                           StateWithoutZoom { "Vst3WexlaBlobWithoutZoomAndATrailer", "VST3", vst3HostState (blobWithoutZoom (8)) },
                                           StateWithoutZoom { "Vst3NoComponent", "VST3", vst3HostState (std::nullopt) },
                                           StateWithoutZoom { "Vst3NotTheHostsDocument", "VST3", text ("<VST3PluginState/>") },
                                           StateWithoutZoom { "Lv2NoStateString", "LV2", text ("a = <b> .") },
                                           StateWithoutZoom { "Lv2WexlaBlobWithoutZoom", "LV2",
                                                              text (("<https://wexla.org/plugins/wexla#StateString> \"" + blobWithoutZoom().toBase64Encoding() + "\" .").toRawUTF8()) }),
                          [] (const auto& info) { return std::string (info.param.name); });

// The plug-in's own part of the VST3 state is its 88-byte blob; the wrapper appends a trailer.
TEST (Vst3State, BeginsWithTheWexlaBlobHoldingTheValues)
{
    auto plugin = HostTestSupport::load (HostTestSupport::vst3Bundle);
    setSavedValues (*plugin.instance);

    const auto component = PluginState::vst3ComponentState (PluginState::save (*plugin.instance));
    ASSERT_TRUE (component.has_value());
    ASSERT_GE (component->getSize(), 88u);

    const auto* bytes = static_cast<const unsigned char*> (component->getData());
    EXPECT_EQ (std::memcmp (bytes, "WEXLA", 5), 0);
    EXPECT_EQ (bytes[5], 0);
    for (size_t i = 6; i < 31; ++i)
        EXPECT_EQ (bytes[i], ' ') << "header byte " << i;
    EXPECT_EQ (bytes[31], 0);

    const unsigned char version[] { 0x05, 0x00, 0x01, 0x00 };
    EXPECT_EQ (std::memcmp (bytes + 32, version, 4), 0);

    // The first eight values, the zoom, the values from Swing on, the preset.
    for (size_t i = 0; i < std::size (savedValues); ++i)
        EXPECT_FLOAT_EQ (readFloat (*component, (i < 8 ? 36 : 40) + 4 * i), savedValues[i].second) << savedValues[i].first;
    EXPECT_EQ (readFloat (*component, 68), 1.0f) << "the window's zoom, never chosen";
    EXPECT_EQ (readFloat (*component, 84), 0.0f) << "the first preset, never changed";
}

TEST (StateFiles, MissingOrEmptyFilesAreErrors)
{
    const juce::TemporaryFile empty (".state");
    ASSERT_TRUE (empty.getFile().create());

    EXPECT_THROW (PluginState::readFile (empty.getFile()), std::runtime_error);
    EXPECT_THROW (PluginState::readFile (empty.getFile().getSiblingFile ("no-such-state")), std::runtime_error);
}
} // namespace
