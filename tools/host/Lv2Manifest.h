#pragma once

#include <juce_core/juce_core.h>

namespace Lv2Manifest
{
// The plug-ins an LV2 bundle's manifest declares, in their order, written as full URIs
// (<http://...>) or with a prefix the manifest defines (avldrums:BlackPearl).
juce::StringArray pluginUris (const juce::String& manifestText);
} // namespace Lv2Manifest
