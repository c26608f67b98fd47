#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/Peak.h"

#include "plugin/WexlaProcessor.h"

// A processor prepared like a host would, and helpers to play MIDI into it. The processor is a large
// object (its sampler holds fixed tables), so it lives on the heap.
struct ProcessorFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<wexla::WexlaProcessor> processor = std::make_unique<wexla::WexlaProcessor>();
    juce::MidiBuffer midi;

    void prepare (double rate = 44100.0, int blockSize = 512) { processor->prepareToPlay (rate, blockSize); }

    void setParameter (int index, float value) { processor->getParameters()[index]->setValueNotifyingHost (value); }

    // Processes one block with the MIDI collected so far and returns its stereo output.
    juce::AudioBuffer<float> block (int numSamples, int numChannels = 2)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        processor->processBlock (buffer, midi);
        midi.clear();
        return buffer;
    }
};
