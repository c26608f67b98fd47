#include <gtest/gtest.h>

#include "Lv2Manifest.h"

namespace
{
struct ManifestCase
{
    const char* what;
    const char* text;
    juce::StringArray uris;
};

// The plug-ins a bundle declares, however its manifest writes their names; other subjects, and names
// with a prefix the manifest never defines, are not plug-ins of it.
TEST (Lv2Manifest, ListsThePluginsInFullOrWithTheirPrefix)
{
    const ManifestCase cases[] = {
        { "full URIs", "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n<https://wexla.org/plugins/wexla>\n\ta lv2:Plugin ;\n\tlv2:binary <libWexla.so> .\n"
                       "<https://wexla.org/plugins/wexla:preset1>\n\ta pset:Preset .\n",
          { "https://wexla.org/plugins/wexla" } },
        { "prefixed, several, in order",
          "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n@prefix kit: <http://example.org/kit#> .\n"
          "kit:First\n\ta lv2:Plugin ;\n\tlv2:binary <kit.so> .\nkit:Second a lv2:Plugin, lv2:InstrumentPlugin .\n",
          { "http://example.org/kit#First", "http://example.org/kit#Second" } },
        { "an undefined prefix", "other:Thing a lv2:Plugin .\n", {} },
        { "no plug-in", "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n<x> a lv2:Port .\n", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Lv2Manifest::pluginUris (c.text), c.uris) << c.what;
}
} // namespace
