#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace wexla
{
// A choice among named values, spread evenly over the plain range 0 to 1.
//
// The framework's own choice parameter has the plain range 0 to n - 1, and its LV2 wrapper (7.0.5)
// writes that range into the plug-in's description beside scale points at the normalised values
// 0 to 1: a host offering the named values would set the wrong one ("Bamboo" at 1 is Steel in a
// range of 0 to 2). With a plain range of 0 to 1 the two agree, and everything else a host sees is
// the same as with the framework's class: the normalised values, the number of steps and the names.
class ChoiceParameter final : public juce::AudioParameterFloat
{
public:
    ChoiceParameter (const juce::ParameterID& id, const juce::String& name, const juce::StringArray& choices, int defaultIndex);

    bool isDiscrete() const override { return true; }
    int getNumSteps() const override { return choices.size(); }

    const juce::StringArray choices;
};
} // namespace wexla
