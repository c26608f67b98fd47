#pragma once

#include <vector>

#include <juce_core/juce_core.h>

// The take the Ardour test writes into its MIDI region: the wheel (controller 1) placing the stick,
// a held note, then the wheel stepping slowly from 2 to 127, one value at a time, so that the
// clicks of the 35 ridge boundaries it crosses stay well apart. Times in seconds.
struct ScrapeTake
{
    struct WheelStep
    {
        double time;
        int value;
    };

    double sampleRate = 48000.0;
    double length = 9.0;
    double placeTime = 0.25; // wheel value 1: places the stick without a sound
    double noteOn = 0.5;
    double noteOff = 7.75;
    int key = 60;
    int velocity = 100;
    double firstStep = 1.0;
    double stepInterval = 0.05;

    std::vector<WheelStep> wheel() const;

    // Where the clicks must start: the note's, then one per ridge boundary in wheel order.
    std::vector<double> expectedClicks() const;

    // The take as the fields of a Lua table: seconds, note and wheel.
    juce::String asLuaFields() const;
};
