#pragma once

#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>

#include "../content/ClickArchive.h"
#include "../content/ClickBankLoader.h"
#include "../effects/Compressor.h"
#include "../effects/RoomAndOutput.h"
#include "ClickSampler.h"
#include "Parameters.h"
#include "ScrapePerformance.h"

namespace wexla
{
// Wexla without the plug-in around it: MIDI in, stereo out. Owns the click bank with its sampler, the
// scrape performance, the compressor and the room with the output stage, and runs them in order for
// every block. Everything is allocated by the constructor; process() allocates, locks and waits for
// nothing.
class Instrument
{
public:
    struct Options
    {
        // On, the compressor and the room rest while silence changes nothing; off, every sample is
        // computed. The output is the same either way (a switch for comparing the two).
        bool sleepAllowed = true;
    };

    // Loads the embedded click archive and room response.
    Instrument();
    explicit Instrument (Options options);
    ~Instrument();

    // Adapts everything to the rate and the host's announced block size and silences the voices.
    // Message thread, or the audio thread between blocks.
    void prepare (double sampleRate, int maximumBlockSize);

    // Takes effect from the next block; a prepare() after it starts the levels there without a ramp.
    void setParameters (const Parameters& newParameters) noexcept { parameters = newParameters; }
    const Parameters& getParameters() const noexcept { return parameters; }

    // Plays the events of samples [0, numSamples) of midi and writes numSamples samples to each channel.
    // A null channel is rendered into scratch space and dropped. A block of 0 samples still takes the
    // parameters and ends the first-position-event rule of the performance. The transport is the song's
    // time at the block's first sample, for the strokes and rhythms of the keys.
    void process (const juce::MidiBuffer& midi, float* left, float* right, int numSamples,
                  const HostTransport& transport = {}) noexcept;

    // Written by the audio thread once per block; read by the editor on the message thread.
    bool isHoldNoteOn() const noexcept { return performance.isHoldNoteOn(); }
    int getHeldNotes() const noexcept { return performance.getHeldNotes(); }
    // The stick position the wheel last asked for (the target of the position ramp), 0 to just below 1.
    float getPositionTarget() const noexcept { return performance.getPositionTarget(); }
    // Whether the window's hand holds the stick down (between a press and its release).
    bool isHandDown() const noexcept { return performance.isHandDown(); }

    // Message thread: a gesture of the window's mouse or keys, played from the first sample of the next
    // block. False when the queue is full and the gesture was dropped.
    bool pushHandGesture (HandGesture gesture) noexcept { return handGestures.push (gesture); }

    // Audio thread, between blocks: the voices still sounding.
    int getNumSoundingVoices() const noexcept;

    // Audio thread, between blocks: true when a block without events would take the sleep path, every
    // part resting and the output two constants.
    bool isAsleep() const noexcept;

private:
    void processSlice (const juce::MidiBuffer& midi, int firstSample, float* left, float* right, int numSamples) noexcept;

    ClickSampler sampler;
    ClickArchive archive;
    const ClickBankGeometry bankGeometry;
    ScrapePerformance performance { bankGeometry.numPressures, bankGeometry.numClicks };
    Compressor compressor;
    RoomAndOutput room;
    Parameters parameters;
    HandGestureQueue handGestures;

    // Stands in for a channel the caller does not want, so the parts always render stereo. Every slice
    // writes it before reading it, so it is not cleared: callers that give both channels never touch
    // its pages.
    std::unique_ptr<float[]> spareChannels;

    JUCE_DECLARE_NON_COPYABLE (Instrument)
};
} // namespace wexla
