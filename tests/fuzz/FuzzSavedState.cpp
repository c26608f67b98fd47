// A saved state of any length and content, loaded into a running instance as a host restoring a
// project would: the parameters stay inside 0 to 1, the instance goes on playing finite samples, and
// it saves the standard blob again, which loads back to the same values.
#include <cmath>
#include <cstring>
#include <limits>

#include "fuzz/FuzzSupport.h"
#include "plugin/StateFormat.h"
#include "plugin/WexlaProcessor.h"

using namespace wexla;

namespace
{
constexpr int blockSize = 32;

struct RunningInstance
{
    juce::ScopedJuceInitialiser_GUI juce;
    WexlaProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;

    RunningInstance()
    {
        processor.prepareToPlay (48000.0, blockSize);
        midi.ensureSize (256);
    }

    void checkParameters (const char* when)
    {
        for (int i = 0; i < numParameters; ++i)
        {
            const auto value = processor.getParameterValue (i);
            if (! (value >= 0.0f && value <= 1.0f))
            {
                std::fprintf (stderr, "parameter %d is %g %s\n", i, (double) value, when);
                fuzzCheck (false, "parameters stay inside 0 to 1");
            }
        }
    }

    // A note and a wheel movement, so that the loaded values act on sounding voices.
    void play()
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 20), 1);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 90), blockSize / 2);
        processor.processBlock (buffer, midi);
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 3);
        processor.processBlock (buffer, midi);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                fuzzCheck (std::isfinite (buffer.getSample (c, i)), "output is finite after a load");
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& running = keptForTheRun<RunningInstance>();
    auto& processor = running.processor;

    const auto sizeInBytes = (int) std::min<size_t> (size, (size_t) std::numeric_limits<int>::max());
    processor.setStateInformation (data, sizeInBytes);
    running.checkParameters ("after a load");
    fuzzCheck (WindowZoom::isOffered (processor.getWindowZoom()), "the window's zoom is one it offers");

    running.play();

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    fuzzCheck (saved.getSize() == StateFormat::blobSize, "the state saved is the whole blob of this version");
    fuzzCheck (std::memcmp (saved.getData(), "WEXLA", 6) == 0, "the saved blob starts with its header");

    float before[numParameters];
    for (int i = 0; i < numParameters; ++i)
        before[i] = processor.getParameterValue (i);

    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    running.checkParameters ("after reloading the saved blob");
    for (int i = 0; i < numParameters; ++i)
        fuzzCheck (processor.getParameterValue (i) == before[i], "the saved blob loads back to the same values");

    return 0;
}
