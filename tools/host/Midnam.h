#pragma once

#include <juce_core/juce_core.h>

// The MIDNAM document that names Wexla's keys in hosts that read one (Ardour's piano roll): model
// "Wexla", every stroke and rhythm key of Keys on Scrape by its name.
namespace Midnam
{
constexpr const char* model = "Wexla";

juce::String document();
} // namespace Midnam
