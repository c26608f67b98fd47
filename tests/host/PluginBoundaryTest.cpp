// What the plug-in shows a host across the VST3 and LV2 boundaries: identity, buses, parameters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "HostTestSupport.h"
#include "ParameterAccess.h"
#include "PluginReport.h"

using HostTestSupport::Bundle;

namespace
{
// What a host should see of one parameter: its name, default, plain range and choice names;
// minimum defaults to 0, so only Swing (50 to 75) gives its own.
struct ExpectedParameter
{
    const char* name;
    float defaultValue;
    float maximum; // plain; for a choice, the index of its last value
    std::vector<juce::String> choices;
    float minimum = 0.0f;
};

// In the order the plug-in lists them (an LV2 host lists them by their IDs' text: "param10" after
// "param1").
const ExpectedParameter expectedParameters[] {
    { "Compression", 0.25f, 1.0f, {} },
    { "Room Level", 0.5f, 1.0f, {} },
    { "Output Level", 0.5f, 1.0f, {} },
    { "Hold Note", 0.0f, 1.0f, {} },
    { "Stick", 0.0f, 2.0f, { "Hardwood", "Steel", "Bamboo" } },
    { "Position", 0.0f, 1.0f, { "Mod Wheel", "Pitch Bend" } },
    { "Pressure", 0.0f, 4.0f, { "Speed", "Velocity", "Aftertouch", "Breath", "Expression" } },
    { "Keys", 0.0f, 1.0f, { "Click", "Scrape" } },
    { "Swing", 50.0f, 75.0f, {}, 50.0f },
    { "Humanize", 0.0f, 100.0f, {} },
    { "Swing Grid", 0.0f, 1.0f, { "Sixteenths", "Eighths" } },
};

// Runs each test once per bundle, with a fresh instance loaded in SetUp, so no test sees values
// another one set.
class PluginBoundary : public testing::TestWithParam<Bundle>
{
protected:
    void SetUp() override { plugin = HostTestSupport::load (GetParam()); }

    LoadedPlugin plugin;
};

TEST_P (PluginBoundary, IdentifiesAsTheWexlaInstrument)
{
    const auto& d = plugin.description;
    EXPECT_EQ (d.name, "Wexla");
    EXPECT_EQ (d.manufacturerName, "Wexla");
    EXPECT_EQ (d.version, WEXLA_EXPECTED_VERSION);
    EXPECT_EQ (d.pluginFormatName, GetParam().format);
    EXPECT_TRUE (d.isInstrument);

    auto& instance = *plugin.instance;
    EXPECT_TRUE (instance.acceptsMidi());
    EXPECT_FALSE (instance.producesMidi());
    EXPECT_TRUE (instance.hasEditor());
    EXPECT_EQ (instance.getLatencySamples(), 0);
    EXPECT_EQ (instance.getTotalNumInputChannels(), 0);
    EXPECT_EQ (instance.getTotalNumOutputChannels(), 2);
}

TEST_P (PluginBoundary, AcceptsOnlyAStereoOutput)
{
    const auto layouts = PluginReport::checkOutputLayouts (*plugin.instance);

    // The std::map sorts layouts by name, so ElementsAre expects them alphabetically ("5.1",
    // "mono", "no output", "stereo"), whatever order checkOutputLayouts returns them in.
    std::map<juce::String, bool> supported;
    for (const auto& layout : layouts)
        supported[layout.name] = layout.supported;

    EXPECT_THAT (supported, testing::ElementsAre (testing::Pair ("5.1", false),
                                                  testing::Pair ("mono", false),
                                                  testing::Pair ("no output", false),
                                                  testing::Pair ("stereo", true)));
}

TEST_P (PluginBoundary, ListsItsParametersWithTheirDefaultsAndChoices)
{
    auto& instance = *plugin.instance;
    const auto parameters = HostTestSupport::ownParameters (instance);

    juce::StringArray shown;
    for (auto* parameter : parameters)
        shown.add ("\"" + ParameterAccess::nameOf (*parameter) + "\" (ID " + ParameterAccess::idOf (*parameter) + ")");
    // Asserting the count stops the test before expectedParameters could be indexed out of range,
    // and the message names every parameter the host actually sees.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters)) << "the host sees " << shown.joinIntoString (", ");

    juce::StringArray ids;
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& parameter = *parameters[i];
        // Takes the number after the last "param" in the ID, e.g. "param10" gives 10; only the LV2
        // branch below uses it.
        const auto plugInIndex = ParameterAccess::idOf (parameter).fromLastOccurrenceOf ("param", false, false).getIntValue();
        // An LV2 host orders by ID text, so position i is not the plug-in's index there and the
        // ID's number picks the expectation; for VST3 the position is used.
        const auto& expected = expectedParameters[std::string (GetParam().format) == "LV2" ? plugInIndex : i];
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (ParameterAccess::nameOf (parameter), expected.name);
        EXPECT_FLOAT_EQ (ParameterAccess::defaultPlainValue (parameter), expected.defaultValue);
        // The current value must equal the default too, since nothing has set this freshly loaded
        // instance.
        EXPECT_FLOAT_EQ (ParameterAccess::currentPlainValue (parameter), expected.defaultValue);
        // Mapping normalised 0 and 1 to plain values gives the range's ends: Swing gives 50 and
        // 75, a three-way choice like Stick gives 0 and 2.
        EXPECT_FLOAT_EQ (ParameterAccess::plainValue (parameter, 0.0f), expected.minimum);
        EXPECT_FLOAT_EQ (ParameterAccess::plainValue (parameter, 1.0f), expected.maximum);
        const auto& choices = expected.choices;
        EXPECT_EQ (ParameterAccess::choiceNames (parameter), juce::StringArray (choices.data(), (int) choices.size()));
        ids.add (ParameterAccess::idOf (parameter));
    }

    // Hosts file automation and saved values under these IDs: each must be a parameter's own.
    auto distinct = ids;
    // Compares case-sensitively; any repeated ID makes distinct shorter than ids.
    distinct.removeDuplicates (false);
    EXPECT_EQ (distinct.size(), ids.size()) << "parameter IDs: " << ids.joinIntoString (", ");
}

// The lambda names each instance by its format, e.g.
// Formats/PluginBoundary.AcceptsOnlyAStereoOutput/VST3.
INSTANTIATE_TEST_SUITE_P (Formats, PluginBoundary, testing::Values (HostTestSupport::vst3Bundle, HostTestSupport::lv2Bundle),
                          [] (const auto& info) { return std::string (info.param.format); });

TEST (Vst3Boundary, ShowsTheCategoryInstrumentSynth)
{
    EXPECT_EQ (HostTestSupport::load (HostTestSupport::vst3Bundle).description.category, "Instrument|Synth");
}

// The VST3 IDs are the wrapper's hashes of the plug-in's IDs "0" to "10". Saved projects refer to
// them, so they must never change; the wrapper's bypass follows the plug-in's own parameters.
TEST (Vst3Boundary, KeepsTheParameterIdsHostsStoreThenBypassAndProgram)
{
    const auto plugin = HostTestSupport::load (HostTestSupport::vst3Bundle);
    const auto parameters = plugin.instance->getParameters();
    // The plug-in's 11 parameters plus the wrapper's Bypass and Program make at least 13;
    // asserting first keeps the indexing below in range.
    ASSERT_GE (parameters.size(), 13);

    const std::pair<const char*, const char*> expected[] {
        { "Compression", "48" }, { "Room Level", "49" }, { "Output Level", "50" }, { "Hold Note", "51" },
        { "Stick", "52" }, { "Position", "53" }, { "Pressure", "54" }, { "Keys", "55" },
        { "Swing", "56" }, { "Humanize", "57" }, { "Swing Grid", "1567" }
    };
    for (int i = 0; i < 11; ++i)
    {
        EXPECT_EQ (ParameterAccess::nameOf (*parameters[i]), expected[i].first);
        EXPECT_EQ (ParameterAccess::idOf (*parameters[i]), expected[i].second);
        // Looking up the plug-in's own ID "0" to "10" must reach the very parameter at position i,
        // which ties each stored VST3 ID to the plug-in's parameter.
        EXPECT_EQ (ParameterAccess::find (*plugin.instance, juce::String (i)), parameters[i]) << "plug-in ID " << i;
    }

    // The wrapper's bypass, then its program list's change parameter.
    EXPECT_EQ (parameters[11], plugin.instance->getBypassParameter());
    EXPECT_EQ (ParameterAccess::nameOf (*parameters[11]), "Bypass");
    EXPECT_EQ (ParameterAccess::nameOf (*parameters[12]), "Program");

    // Anything the wrapper lists after Program must be a MIDI controller proxy, so no further real
    // parameter can slip in unnoticed.
    for (int i = 13; i < parameters.size(); ++i)
        ASSERT_TRUE (ParameterAccess::isMidiControllerProxy (*parameters[i])) << ParameterAccess::nameOf (*parameters[i]);
}
} // namespace
