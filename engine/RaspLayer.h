#pragma once

#include <array>
#include <cstdint>

#include <juce_audio_basics/juce_audio_basics.h>

#include "../common/PlaybackSetup.h"
#include "ClickBankLayout.h"

namespace wexla
{
// The rasp of the stick sliding over the ridge tops between the teeth: band-passed noise whose level
// follows how hard the stick rubs from sample to sample (driveFor). It fades within a few
// milliseconds once the stick stops, and from then on costs nothing: a sample where the layer is
// silent and the stick rests is skipped, noise included, so the sound does not depend on how the
// host cuts its blocks.
class RaspLayer
{
public:
    // How hard the stick rubs, 0 (at rest) to about 1: louder with pressure (as the clicks,
    // ClickBankLayout::pressureStepDb a pressure step), with speed up to a brisk scrape, and as the stick climbs each ridge's
    // slope (ridgePhase 0 just after a tooth to 1 at the next crest).
    static float driveFor (double ridgesPerSecond, float pressure, double ridgePhase) noexcept;

    void prepare (const PlaybackSetup& setup) noexcept;
    void reset() noexcept;

    // The stick's colour (0 hardwood, 1 steel, 2 bamboo): steel rubs brighter, bamboo darker. Takes
    // effect at once; the rasp sounding goes on in the new colour.
    void setStick (int stick) noexcept;

    // Adds the rasp for drive[0 .. numSamples) to both channels; a null drive is a stick at rest.
    void process (const float* drive, float* left, float* right, int numSamples) noexcept;

    // True when a block with the stick at rest would add nothing.
    bool isSilent() const noexcept { return level == 0.0f; }

private:
    float nextNoise() noexcept;

    struct Colour
    {
        juce::IIRCoefficients highPass, bandPass;
    };

    std::array<Colour, ClickBankLayout::numSticks> colours;
    int stick = 0;
    juce::SingleThreadedIIRFilter highPass, bandPass;
    float level = 0.0f;
    float attack = 0.0f, release = 0.0f; // one-pole coefficients per sample
    uint32_t noiseState = 0x2545f491u;
};
} // namespace wexla
