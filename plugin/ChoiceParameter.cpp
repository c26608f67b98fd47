/*
 * Builds a float parameter whose plain range 0 to 1 is cut into evenly spaced steps, one per name,
 * and gives it text conversions both ways between a step and its name. Both conversions share the
 * list of names and the highest index.
 */
#include "ChoiceParameter.h"

namespace wexla
{
namespace
{
juce::AudioParameterFloatAttributes namesOf (const juce::StringArray& choices)
{
    // The highest index as a float. With three names it is 2, so the value 0.5 rounds to index 1
    // and index 2 maps back to 1.0.
    const auto last = (float) (choices.size() - 1);

    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([choices, last] (float value, int maximumLength)
                                      { return choices[juce::roundToInt (value * last)].substring (0, maximumLength > 0 ? maximumLength : 1024); })
        .withValueFromStringFunction ([choices, last] (const juce::String& text)
                                      {
                                          // A name, or else the index of one ("2" is the third).
                                          auto index = choices.indexOf (text.trim(), true);
                                          // When the text is not a name (matched ignoring case),
                                          // its number is used, kept within the indices. With
                                          // three names, "7" gives 2, and text without digits
                                          // gives 0.
                                          if (index < 0)
                                              index = juce::jlimit (0, choices.size() - 1, text.trim().getIntValue());
                                          return (float) index / last;
                                      });
}
} // namespace

// The interval 1 / (n - 1) snaps values to the steps. With four names these are 0, 1/3, 2/3 and 1,
// and a default index of 2 becomes 2/3.
ChoiceParameter::ChoiceParameter (const juce::ParameterID& id, const juce::String& name, const juce::StringArray& names, int defaultIndex)
    : juce::AudioParameterFloat (id, name,
                                 juce::NormalisableRange<float> (0.0f, 1.0f, 1.0f / (float) (names.size() - 1)),
                                 (float) defaultIndex / (float) (names.size() - 1),
                                 namesOf (names)),
      choices (names)
{
    // At least two names are needed, because the step and the default divide by n - 1.
    jassert (names.size() >= 2);
}
} // namespace wexla
