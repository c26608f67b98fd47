/*
 * Scans the Turtle text with two regular expressions. The first collects every @prefix declaration
 * into a map, where a later declaration of the same name wins. The second finds each subject
 * written directly before "a lv2:Plugin" and expands a prefixed name through that map.
 */
#include "Lv2Manifest.h"

#include <map>
#include <regex>
#include <string>

namespace Lv2Manifest
{
juce::StringArray pluginUris (const juce::String& manifestText)
{
    const auto text = manifestText.toStdString();
    static const std::regex prefix (R"(@prefix\s+([A-Za-z][\w.-]*)?:\s*<([^<>\s]*)>)");
    static const std::regex subject (R"((?:<([^<>\s]+)>|\b([A-Za-z][\w.-]*)?:([\w.-]+))\s+a\s+lv2:Plugin\b)");

    std::map<std::string, std::string> prefixes;
    for (auto it = std::sregex_iterator (text.begin(), text.end(), prefix); it != std::sregex_iterator(); ++it)
        prefixes[(*it)[1].str()] = (*it)[2].str();

    juce::StringArray uris;
    for (auto it = std::sregex_iterator (text.begin(), text.end(), subject); it != std::sregex_iterator(); ++it)
    {
        if ((*it)[1].matched)
            uris.addIfNotAlreadyThere (juce::String ((*it)[1].str()));
        else if (const auto found = prefixes.find ((*it)[2].str()); found != prefixes.end())
            uris.addIfNotAlreadyThere (juce::String (found->second + (*it)[3].str()));
    }

    return uris;
}
} // namespace Lv2Manifest
