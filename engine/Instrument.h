#pragma once

#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>

#include "../effects/Compressor.h"
#include "../effects/RoomAndOutput.h"
#include "ClickSampler.h"
#include "Parameters.h"
#include "RaspLayer.h"
#include "ScrapePerformance.h"

namespace wexla
{
// Where a block's sound goes: one stereo pair. A null channel is rendered and dropped.
struct StereoOutput
{
    float* left = nullptr;
    float* right = nullptr;
};

// Wexla without the plug-in around it: MIDI in, stereo out. Owns its sampler (playing the click bank
// every instrument of the process shares), the scrape performance, the compressor and the room with
// the output stage, and runs them in order for every block. Everything is allocated by the constructor; process() allocates, locks and waits for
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

    // Takes the process's click bank (loading it if no other instrument holds it) and the room response.
    Instrument();
    explicit Instrument (Options options);
    ~Instrument();

    // Adapts everything to the rate and the host's announced block size and silences the voices.
    // Message thread, or the audio thread between blocks.
    void prepare (const PlaybackSetup& setup);

    // Audio thread, between blocks: silences the voices, forgets the effects' tails and stops the
    // keys' strokes, as after prepare(), without taking a new rate.
    void reset() noexcept;

    // Stops the keys' strokes and rhythms; what sounds rings out. On the audio thread, between blocks.
    void stopKeyStrokes() noexcept { performance.stopKeyStrokes(); }

    // Takes effect from the next block; a prepare() after it starts the levels there without a ramp.
    void setParameters (const Parameters& newParameters) noexcept { parameters = newParameters; }
    const Parameters& getParameters() const noexcept { return parameters; }

    // Plays the events of samples [0, numSamples) of midi and writes numSamples samples to each channel
    // of the output. A block of 0 samples still takes the parameters and ends the first-position-event
    // rule of the performance. The transport is the song's time at the block's first sample, for the
    // strokes and rhythms of the keys.
    void process (const juce::MidiBuffer& midi, StereoOutput output, int numSamples,
                  const HostTransport& transport = {}) noexcept;

    // How long the sound goes on after the last click starts: the longest click and the room's ring.
    double getTailSeconds() const noexcept;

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
    void processSlice (const juce::MidiBuffer& midi, int firstSample, StereoOutput output, int numSamples) noexcept;

    ClickSampler sampler;
    ScrapePerformance performance;
    RaspLayer rasp;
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
