#pragma once

#include "../common/LinearRamp.h"
#include "../common/PlaybackSetup.h"
#include "BandCompressor.h"
#include "Crossover.h"

namespace wexla
{
// The dry path's three-band compressor with a master stage, driven by one "Compression" amount. Works
// one stereo sample at a time on the audio thread; allocates only in its constructor.
class Compressor
{
public:
    enum Stage
    {
        lowStage,
        midStage,
        highStage,
        masterStage,
        numStages
    };

    // The amount follows the parameter over this many samples.
    static constexpr int compressionRampLength = 256;

    Compressor();

    // Re-initialises filters and stages only when the rate moves by more than 1 Hz; snaps the
    // compression amount to its target in any case. The rate is first made safe (EffectLimits.h).
    void prepare (const PlaybackSetup& setup) noexcept;

    // Forgets the sound so far (filters and envelopes from silence) and snaps the amount to its target.
    void reset() noexcept;

    // Once per block: v is the "Compression" value, 0 to 1 (the instrument's Parameters keep it there).
    void setCompression (float v) noexcept;

    // Sets thresholds, ratios and make-up gains of all four stages for a compression amount of 0.2 to 1.
    void updateBandSettings (float amount) noexcept;

    void processSample (float& left, float& right) noexcept;

    // processSample for every sample of a block, in place. On silent input the stages settle into a
    // fixed point; from then on their output is a constant, and it is given without computing it
    // until sound (or a change of the amount) returns. The output is the same to the bit.
    void process (float* left, float* right, int numSamples) noexcept;

    // On by default; off, every sample is computed (for comparing the two).
    void setRestAllowed (bool allowed) noexcept { restAllowed = allowed; resting = resting && allowed; }

    // True while silent input leaves every state as it is.
    bool isResting() const noexcept { return resting; }

    // True when a block of silence would give restingOutput() for every sample and change nothing.
    bool restsThroughSilence() const noexcept { return resting && ! compression.isRamping(); }
    float restingOutput (int channel) const noexcept { return channel == 0 ? restingLeft : restingRight; }

    float getSampleRate() const noexcept { return sampleRate; }
    const Crossover& getCrossover (int channel) const noexcept { return crossovers[channel & 1]; }
    const BandCompressor& getStage (Stage stage) const noexcept { return stages[stage]; }

private:
    struct StageState
    {
        float x1, x2, y1, y2, envelope;
        bool operator== (const StageState& o) const noexcept;
    };

    struct State
    {
        Crossover crossovers[2];
        StageState stages[numStages];
        bool operator== (const State& o) const noexcept;
    };

    State captureState() const noexcept;

    // processSample for each sample of a stretch over which the amount does not ramp, stage by stage
    // over the stretch rather than sample by sample.
    void processSteadyRun (float* left, float* right, int numSamples) noexcept;

    float sampleRate = 44100.0f;
    Crossover crossovers[2];
    LinearRamp compression;
    BandCompressor stages[numStages];

    // The amount the stages were last set for; settings depend on nothing else.
    float settingsAmount = -1.0f;

    bool resting = false, restAllowed = true;
    float restingLeft = 0.0f, restingRight = 0.0f;

    Compressor (const Compressor&) = delete;
    Compressor& operator= (const Compressor&) = delete;
};
} // namespace wexla
