/*
 * Reads and writes parameters through the texts the plug-in shows. A discrete parameter whose
 * steps show distinct non-numeric texts is a choice, valued by its index; any other parameter is
 * valued by the number at the start of its text. find and require look a parameter up by name,
 * then by ID, then by a VST3 hash of the key. setPlainValue checks the text against the range read
 * through plainValue at both ends, then moves the parameter inside a change gesture.
 */
#include "ParameterAccess.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "HostError.h"

namespace ParameterAccess
{
namespace
{
std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    if (trimmed.empty())
        return std::nullopt;

    char* end = nullptr;
    // strtod must consume the whole trimmed text and give a finite value: "0.5" and "1e3" pass,
    // while "-6 dB", "inf" and "nan" do not.
    const auto value = std::strtod (trimmed.c_str(), &end);
    if (end != trimmed.c_str() + trimmed.size() || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

// A parameter's text begins with its plain value ("0.2500000", "-6.0 dB"); switches may say On/Off.
float plainValueFromText (const juce::String& text, float normalised)
{
    const auto trimmed = text.trim();
    if (trimmed.equalsIgnoreCase ("on"))
        return 1.0f;
    if (trimmed.equalsIgnoreCase ("off"))
        return 0.0f;

    if (trimmed.isNotEmpty() && juce::String ("+-.0123456789").containsChar (trimmed[0]))
        return trimmed.getFloatValue();

    return normalised;
}

bool isNumberText (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.isNotEmpty() && juce::String ("+-.0123456789").containsChar (trimmed[0]);
}

int nearestChoice (float normalised, int numChoices)
{
    // Clamps, scales by the number of gaps and rounds: with 4 choices, 0.4 gives 1.2 and so index
    // 1.
    return juce::jlimit (0, numChoices - 1, juce::roundToInt (juce::jlimit (0.0f, 1.0f, normalised) * (float) (numChoices - 1)));
}
} // namespace

juce::StringArray choiceNames (const juce::AudioProcessorParameter& parameter)
{
    // A list of up to 32 named values; a discrete parameter that shows numbers is a stepped range.
    const auto numSteps = parameter.getNumSteps();
    if (! parameter.isDiscrete() || numSteps < 2 || numSteps > 32)
        return {};

    juce::StringArray names;
    for (int i = 0; i < numSteps; ++i)
    {
        // Step i sits at i / (numSteps - 1), so three steps read the texts at 0, 0.5 and 1. An
        // empty, numeric or repeated text means the steps are not distinct names, and the whole
        // list is dropped.
        const auto text = parameter.getText ((float) i / (float) (numSteps - 1), 1024).trim();
        if (text.isEmpty() || isNumberText (text) || names.contains (text))
            return {};
        names.add (text);
    }

    return names;
}

juce::String idOf (const juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();

    if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
        return withId->getParameterID();

    return juce::String (parameter.getParameterIndex());
}

juce::String nameOf (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (1024);
}

bool isMidiControllerProxy (const juce::AudioProcessorParameter& parameter)
{
    return nameOf (parameter).startsWith ("MIDI CC ");
}

juce::AudioProcessorParameter* find (juce::AudioProcessor& processor, const juce::String& key)
{
    // Names are searched before IDs, so a parameter named like another parameter's ID wins.
    for (auto* parameter : processor.getParameters())
        if (nameOf (*parameter) == key)
            return parameter;

    for (auto* parameter : processor.getParameters())
        if (idOf (*parameter) == key)
            return parameter;

    // A plug-in built with the framework shows VST3 hosts a hash of its own text IDs, so "2" is
    // known to the host as 50; the plug-in's ID is what users see in its documentation.
    const auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&processor);
    if (instance != nullptr && instance->getPluginDescription().pluginFormatName == "VST3")
    {
        // The hash is the key's hashCode kept to its low 31 bits.
        const auto vst3Id = juce::String ((juce::uint32) key.hashCode() & 0x7fffffffu);
        for (auto* parameter : processor.getParameters())
            if (idOf (*parameter) == vst3Id)
                return parameter;
    }

    return nullptr;
}

juce::AudioProcessorParameter& require (juce::AudioProcessor& processor, const juce::String& key)
{
    if (auto* parameter = find (processor, key))
        return *parameter;

    juce::StringArray known;
    for (auto* parameter : processor.getParameters())
        if (! isMidiControllerProxy (*parameter))
            known.add ("\"" + nameOf (*parameter) + "\"");

    throw HostError ("unknown parameter \"" + key + "\" (parameters: " + known.joinIntoString (", ") + ")");
}

float plainValue (const juce::AudioProcessorParameter& parameter, float normalised)
{
    if (const auto names = choiceNames (parameter); ! names.isEmpty())
        return (float) nearestChoice (normalised, names.size());

    return plainValueFromText (parameter.getText (normalised, 1024), normalised);
}

float currentPlainValue (const juce::AudioProcessorParameter& parameter)
{
    return plainValue (parameter, parameter.getValue());
}

float defaultPlainValue (const juce::AudioProcessorParameter& parameter)
{
    return plainValue (parameter, parameter.getDefaultValue());
}

void setPlainValue (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    const auto name = nameOf (parameter);

    if (const auto names = choiceNames (parameter); ! names.isEmpty())
    {
        // Names match ignoring case; failing that, a whole number in range is taken as an index.
        // With the choices Off, Low, High, "low" and "1" both give 1, while "3" and "1.5" throw.
        // choiceNames never holds a numeric name, so a number cannot also be a name.
        auto index = names.indexOf (text.trim(), true);
        if (const auto number = parseNumber (text); index < 0 && number && *number == std::floor (*number))
            index = *number >= 0.0 && *number < names.size() ? (int) *number : -1;

        if (index < 0)
            throw HostError ("value \"" + text.trim() + "\" for parameter \"" + name + "\" is none of its choices ("
                             + names.joinIntoString (", ") + ") nor their index");

        parameter.beginChangeGesture();
        // The index is divided by the number of gaps: 2 of Off, Low, High sets 1.0.
        parameter.setValueNotifyingHost ((float) index / (float) (names.size() - 1));
        parameter.endChangeGesture();
        return;
    }

    const auto number = parseNumber (text);
    if (! number)
        throw HostError ("value \"" + text + "\" for parameter \"" + name + "\" is not a number");

    const auto normalised = parameter.getValueForText (juce::String (*number));
    // The range is read as the plain values at both ends, and min and max allow for a range that
    // falls. The tolerance is a millionth of the span, at least 1e-6: for -60 to 6 dB it is
    // 6.6e-5, so 6.00005 passes and 6.001 throws.
    const auto lowest = plainValue (parameter, 0.0f);
    const auto highest = plainValue (parameter, 1.0f);
    const auto tolerance = 1.0e-6 * juce::jmax (1.0, std::abs ((double) highest - lowest));

    if (! std::isfinite (normalised) || *number < juce::jmin (lowest, highest) - tolerance
        || *number > juce::jmax (lowest, highest) + tolerance)
    {
        throw HostError ("value " + text.trim() + " for parameter \"" + name + "\" is outside its range "
                         + juce::String (lowest) + " to " + juce::String (highest));
    }

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    parameter.endChangeGesture();
}
} // namespace ParameterAccess
