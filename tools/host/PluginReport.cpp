/*
 * Builds a plain-text report of a loaded plug-in instance, one labelled line per property. It
 * covers the description fields, MIDI and editor flags, latency, tail, buses, which main-output
 * layouts it accepts, its programs, the size of its saved state and one row per parameter.
 * describe collects the lines through a local lambda that pads each label to a column, and calls
 * checkOutputLayouts and the helpers in the anonymous namespace for the composite lines.
 * checkOutputLayouts only asks the instance about candidate layouts and applies none of them.
 */
#include "PluginReport.h"

#include "ParameterAccess.h"
#include "PluginState.h"

namespace PluginReport
{
namespace
{
// Returns a copy of the layout with the first output bus set to the given channel set and every
// other output bus disabled; input buses are left as they were, and a layout with no output buses
// comes back unchanged.
juce::AudioProcessor::BusesLayout withMainOutput (juce::AudioProcessor::BusesLayout layout, const juce::AudioChannelSet& set)
{
    for (int bus = 0; bus < layout.outputBuses.size(); ++bus)
        layout.outputBuses.getReference (bus) = bus == 0 ? set : juce::AudioChannelSet::disabled();

    return layout;
}

juce::String yesNo (bool value)
{
    return value ? "yes" : "no";
}

// Lists each bus of one direction as its quoted name followed by its current set's description or
// "disabled", joined by commas; a processor with no buses in that direction gives "none".
juce::String describeBuses (juce::AudioProcessor& processor, bool isInput)
{
    juce::StringArray buses;
    for (int index = 0; index < processor.getBusCount (isInput); ++index)
    {
        const auto* bus = processor.getBus (isInput, index);
        const auto set = bus->getCurrentLayout();
        buses.add ("\"" + bus->getName() + "\" " + (set.isDisabled() ? juce::String ("disabled") : set.getDescription()));
    }

    return buses.isEmpty() ? juce::String ("none") : buses.joinIntoString (", ");
}

// Saves the state afresh and reports its size, plus, for a VST3 host state, the size of the
// component bytes. It also shows up to their first 8 bytes read as UTF-8 with everything but ASCII
// letters and digits dropped, so binary bytes never reach the report.
juce::String describeState (juce::AudioPluginInstance& instance)
{
    const auto state = PluginState::save (instance);
    auto text = juce::String ((int) state.getSize()) + " bytes";

    if (const auto component = PluginState::vst3ComponentState (state))
    {
        const auto header = juce::String::fromUTF8 (static_cast<const char*> (component->getData()),
                                                    (int) juce::jmin ((size_t) 8, component->getSize()));
        text << " (plug-in's own part " << (int) component->getSize() << " bytes, beginning \""
             << header.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") << "\")";
    }

    return text;
}
} // namespace

std::vector<LayoutSupport> checkOutputLayouts (juce::AudioPluginInstance& instance)
{
    // Each candidate keeps the current inputs and changes only the output side, so the answer is
    // whether that main-output set is accepted alongside the rest of the current layout.
    const auto current = instance.getBusesLayout();
    const std::pair<const char*, juce::AudioChannelSet> candidates[] {
        { "stereo", juce::AudioChannelSet::stereo() },
        { "mono", juce::AudioChannelSet::mono() },
        { "5.1", juce::AudioChannelSet::create5point1() },
    };

    std::vector<LayoutSupport> result;
    for (const auto& [name, set] : candidates)
    {
        // With no output buses at all there is no main output to set, so every candidate is
        // reported as refused without asking the instance.
        const auto supported = ! current.outputBuses.isEmpty() && instance.checkBusesLayoutSupported (withMainOutput (current, set));
        result.push_back ({ name, supported });
    }

    // VST3 lets a host switch any bus off whatever the plug-in prefers, so "no output" means no
    // output bus at all.
    auto withoutOutput = current;
    withoutOutput.outputBuses.clear();
    result.push_back ({ "no output", instance.checkBusesLayoutSupported (withoutOutput) });

    return result;
}

juce::String describe (const LoadedPlugin& plugin)
{
    const auto& d = plugin.description;
    auto& instance = *plugin.instance;

    juce::String text;
    // Appends "label:" padded to at least 12 characters, then the value and a newline; longer
    // labels are not cut, so the padding only aligns the short ones.
    const auto line = [&text] (const juce::String& label, const juce::String& value)
    {
        text << (label + ":").paddedRight (' ', 12) << value << "\n";
    };

    line ("name", d.name);
    line ("vendor", d.manufacturerName);
    // An empty version is shown as "(not given)" rather than leaving the column blank.
    line ("version", d.version.isNotEmpty() ? d.version : juce::String ("(not given)"));
    line ("format", d.pluginFormatName);
    line ("category", d.category);
    line ("instrument", yesNo (d.isInstrument));
    line ("identifier", d.fileOrIdentifier);
    line ("MIDI", "in " + yesNo (instance.acceptsMidi()) + ", out " + yesNo (instance.producesMidi()));
    line ("editor", yesNo (instance.hasEditor()));
    line ("latency", juce::String (instance.getLatencySamples()) + " samples");
    line ("tail", juce::String (instance.getTailLengthSeconds()) + " s");
    line ("inputs", describeBuses (instance, true));
    line ("outputs", describeBuses (instance, false));

    juce::StringArray layouts;
    for (const auto& layout : checkOutputLayouts (instance))
        layouts.add (layout.name + " " + (layout.supported ? "accepted" : "refused"));
    line ("layouts", layouts.joinIntoString (", "));

    juce::StringArray programs;
    for (int index = 0; index < instance.getNumPrograms(); ++index)
        programs.add (juce::String (index) + " \"" + instance.getProgramName (index) + "\"");
    // The count always appears; names follow only when there is at least one program, e.g. "2: 0
    // "A", 1 "B"".
    line ("programs", juce::String (instance.getNumPrograms()) + (programs.isEmpty() ? juce::String() : ": " + programs.joinIntoString (", ")));

    line ("state", describeState (instance));

    // Parameters that ParameterAccess marks as MIDI controller proxies are counted but get no row,
    // so the total on the parameters line can exceed the rows printed beneath it.
    int proxies = 0;
    juce::StringArray rows;
    for (auto* parameter : instance.getParameters())
    {
        if (ParameterAccess::isMidiControllerProxy (*parameter))
        {
            ++proxies;
            continue;
        }

        // Each row gives the index right-aligned in 3 columns, the name padded to 16, the ID to 12
        // and the default plain value to 8. It then adds the current value as the instance formats
        // it, and the choice names when ParameterAccess finds any.
        rows.add ("  " + juce::String (parameter->getParameterIndex()).paddedLeft (' ', 3) + "  "
                  + ParameterAccess::nameOf (*parameter).paddedRight (' ', 16) + " ID "
                  + ParameterAccess::idOf (*parameter).paddedRight (' ', 12) + " default "
                  + juce::String (ParameterAccess::defaultPlainValue (*parameter)).paddedRight (' ', 8) + " current "
                  + parameter->getCurrentValueAsText()
                  + [&]
                    {
                        const auto choices = ParameterAccess::choiceNames (*parameter);
                        return choices.isEmpty() ? juce::String() : " (choices " + choices.joinIntoString (", ") + ")";
                    }());
    }

    // This line is written after the loop because it needs the proxy count; the collected rows
    // then follow it.
    line ("parameters", juce::String (instance.getParameters().size())
                            + (proxies > 0 ? " (" + juce::String (proxies) + " of them hidden MIDI controller proxies, not listed)" : juce::String()));
    for (const auto& row : rows)
        text << row << "\n";

    return text;
}
} // namespace PluginReport
