// The presets as hosts see them through the VST3 and LV2 boundaries: the program list (for the VST3
// read through the framework's VST3 hosting, as Steinberg's validator reads it: its program list and
// program-change parameter), every preset's values after choosing it, and what choosing it does to
// the sound.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "OfflineRenderer.h"
#include "ParameterAccess.h"
#include "PluginState.h"
#include "plugin/StateFormat.h"
#include "engine/Presets.h"

using HostTestSupport::Bundle;

namespace
{
class PresetsInFormats : public testing::TestWithParam<Bundle> {};

// A held note and the wheel swung over the ridges, then a long guiro note: every parameter a preset
// sets changes something in it.
juce::MidiMessageSequence take()
{
    juce::MidiMessageSequence s;
    s.addEvent (juce::MidiMessage::controllerEvent (1, 1, 1), 0.0);
    s.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0.01);
    for (int i = 1; i <= 20; ++i)
        s.addEvent (juce::MidiMessage::controllerEvent (1, 1, 1 + 6 * i), 0.02 + 0.02 * i);
    s.addEvent (juce::MidiMessage::noteOff (1, 60), 0.5);
    s.addEvent (juce::MidiMessage::noteOn (1, 74, (juce::uint8) 100), 0.6);
    s.addEvent (juce::MidiMessage::noteOff (1, 74), 0.7);
    s.updateMatchedPairs();
    return s;
}

// The host's program that is the preset: an LV2 host lists them in an order of its own.
int programOf (juce::AudioPluginInstance& instance, int preset)
{
    for (int p = 0; p < instance.getNumPrograms(); ++p)
        if (instance.getProgramName (p) == wexla::Presets::get (preset).name)
            return p;
    return -1;
}

juce::AudioBuffer<float> renderWith (const Bundle& bundle, int preset)
{
    auto plugin = HostTestSupport::load (bundle);
    if (preset >= 0)
    {
        plugin.instance->setCurrentProgram (programOf (*plugin.instance, preset));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    OfflineRenderer::passOnParameterChanges (*plugin.instance, 44100.0, 512);
    RenderSettings settings;
    settings.seconds = 1.5;
    return OfflineRenderer::render (*plugin.instance, take(), settings);
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
            largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return largest;
}

// The host's program list: every preset, by its name, in order; none without a name, none twice.
// Choosing one (through the VST3's program-change parameter, or the LV2's preset) sets every
// parameter to the preset's value, as the plug-in then plays and saves it.
TEST_P (PresetsInFormats, TheProgramListNamesEveryPresetAndChoosingOneSetsItsValues)
{
    auto plugin = HostTestSupport::load (GetParam());
    auto& instance = *plugin.instance;
    ASSERT_EQ (instance.getNumPrograms(), wexla::Presets::count);

    // The VST3 lists the presets in their order; an LV2 host lists them as it likes (by label).
    std::map<juce::String, int> presetByName;
    for (int p = 0; p < wexla::Presets::count; ++p)
        presetByName[wexla::Presets::get (p).name] = p;

    std::set<juce::String> names;
    for (int p = 0; p < wexla::Presets::count; ++p)
    {
        const auto name = instance.getProgramName (p);
        EXPECT_TRUE (name.isNotEmpty());
        EXPECT_TRUE (names.insert (name).second) << name << " twice";
        ASSERT_EQ (presetByName.count (name), 1u) << name;
        if (std::string (GetParam().format) == "VST3")
            EXPECT_EQ (presetByName[name], p) << name;
    }

    for (int p = wexla::Presets::count - 1; p >= 0; --p)
    {
        instance.setCurrentProgram (p);
        EXPECT_EQ (instance.getCurrentProgram(), p);
        // The choice reaches the plug-in as the host plays (a VST3 host hands it over in a block).
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        OfflineRenderer::passOnParameterChanges (instance, 44100.0, 512);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        // What the plug-in now plays with, as it saves it for the host.
        const auto& preset = wexla::Presets::get (presetByName[instance.getProgramName (p)]);
        const auto own = PluginState::ownState (PluginState::save (instance), GetParam().format);
        ASSERT_TRUE (own.has_value());
        const auto contents = wexla::StateFormat::read (own->getData(), (int) own->getSize());
        ASSERT_TRUE (contents.has_value());
        for (const auto& info : wexla::kParameterInfo)
            EXPECT_NEAR (contents->values[(size_t) info.index], info.plainFromNormalised (preset.values[(size_t) info.index]), 1.0e-3f)
                << preset.name << ", " << info.name;
        EXPECT_EQ (contents->preset, presetByName[instance.getProgramName (p)]) << preset.name;
    }
}

// The first preset sounds as a fresh instance does; every other one sounds different.
TEST_P (PresetsInFormats, ChoosingAPresetChangesWhatIsHeard)
{
    const auto fresh = renderWith (GetParam(), -1);
    const auto peak = fresh.getMagnitude (0, fresh.getNumSamples());
    ASSERT_GT (peak, 0.01f);
    EXPECT_EQ (largestDifference (renderWith (GetParam(), 0), fresh), 0.0f);

    for (int p = 1; p < wexla::Presets::count; ++p)
        EXPECT_GT (largestDifference (renderWith (GetParam(), p), fresh), 0.05f * peak) << wexla::Presets::get (p).name;
}

INSTANTIATE_TEST_SUITE_P (Formats, PresetsInFormats, testing::Values (HostTestSupport::vst3Bundle, HostTestSupport::lv2Bundle),
                          [] (const auto& info) { return std::string (info.param.format); });
} // namespace
