#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/Presets.h"

using namespace wexla;

namespace
{
// What hosts show and validators check: between 10 and 16 presets, each with a short, unique,
// non-empty name of plain ASCII without quotes, and a full set of values in range, every choice on
// one of its values. The first is the instrument as it starts.
TEST (Presets, AreNamedForHostsAndHoldAFullSetOfValues)
{
    ASSERT_GE (Presets::count, 10);
    ASSERT_LE (Presets::count, 16);
    EXPECT_EQ (Presets::get (0).values, Parameters::defaultValues());

    std::set<std::string> names;
    for (int p = 0; p < Presets::count; ++p)
    {
        const auto& preset = Presets::get (p);
        const std::string name = preset.name;
        EXPECT_FALSE (name.empty()) << p;
        EXPECT_LE (name.size(), 24u) << name;
        for (const auto c : name)
            EXPECT_TRUE (c >= 0x20 && c < 0x7F && c != '"' && c != '\'' && c != '`') << name;
        EXPECT_TRUE (names.insert (name).second) << name << " twice";
        EXPECT_NE (std::string (preset.purpose), "") << name;

        for (const auto& info : kParameterInfo)
        {
            const auto value = preset.values[(size_t) info.index];
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << name << ", " << info.name;
            if (info.isChoice())
            {
                const auto steps = value * (float) (info.numChoices() - 1);
                EXPECT_FLOAT_EQ (steps, std::round (steps)) << name << ", " << info.name;
            }
        }
    }
}

// Between them the presets show every stick, position source and pressure source, Keys on Scrape,
// a dry and a roomy sound, and swung and humanized rhythms.
TEST (Presets, CoverTheSticksSourcesKeysRoomsAndFeel)
{
    std::set<int> sticks, positions, pressures, keys;
    bool dry = false, roomy = false, swung = false, humanized = false;
    for (int p = 0; p < Presets::count; ++p)
    {
        const auto parameters = Parameters::fromValues (Presets::get (p).values);
        sticks.insert ((int) parameters.stick);
        positions.insert ((int) parameters.positionSource);
        pressures.insert ((int) parameters.pressureSource);
        keys.insert ((int) parameters.keys);
        dry |= parameters.roomLevel == 0.0f;
        roomy |= parameters.roomLevel >= 0.8f;
        swung |= parameters.keys == KeyMode::scrape && parameters.swing > 0.5f;
        humanized |= parameters.keys == KeyMode::scrape && parameters.humanize > 0.0f;
    }

    EXPECT_EQ (sticks.size(), 3u);
    EXPECT_EQ (positions.size(), 2u);
    EXPECT_EQ (pressures.size(), 5u);
    EXPECT_EQ (keys.size(), 2u);
    EXPECT_TRUE (dry && roomy && swung && humanized);
}
} // namespace
