#include "RaspLayer.h"

#include <algorithm>
#include <cmath>

#include "../effects/EffectLimits.h"
#include "ClickBankLayout.h"
#include "ClickSampler.h"

namespace wexla
{
namespace
{
// The rub of each stick on the ridges: most of its energy between the high-pass and a broad peak
// above it; hardwood, steel (brighter), bamboo (darker).
constexpr double highPassHz[ClickBankLayout::numSticks] { 1800.0, 2500.0, 1200.0 };
constexpr double peakHz[ClickBankLayout::numSticks] { 4500.0, 6000.0, 3000.0 };
constexpr double peakQ = 0.7;

// How fast the level follows the stick: the rasp starts as the stick moves and stops a few
// milliseconds after it.
constexpr double attackSeconds = 0.002;
constexpr double releaseSeconds = 0.006;

// The level of the rasp at full drive, against the voices' clicks of the same pressure: between the
// teeth of a stroke it sits some 15 dB below them.
constexpr float fullLevel = 0.036f * ClickSampler::voiceGain;

// A brisk scrape: about a tooth every 15 ms. Slower strokes rub more quietly.
constexpr double briskRidgesPerSecond = 65.0;

// Below this (some 90 dB under a full rasp in the output) the level counts as silence and the layer rests.
constexpr float silentLevel = 1.0e-3f;

double onePole (double seconds, double rate) { return 1.0 - std::exp (-1.0 / (seconds * rate)); }
} // namespace

float RaspLayer::driveFor (double ridgesPerSecond, float pressure, double ridgePhase) noexcept
{
    if (! (ridgesPerSecond > 0.0))
        return 0.0f;

    const auto speed = std::sqrt (std::min (ridgesPerSecond / briskRidgesPerSecond, 2.0));
    constexpr auto pressureRangeDb = ClickBankLayout::pressureStepDb * (ClickBankLayout::numPressures - 1);
    const auto pressureLevel = std::pow (10.0, -pressureRangeDb * (1.0 - std::clamp ((double) pressure, 0.0, 1.0)) / 20.0);
    const auto climb = 0.35 + 0.65 * std::clamp (ridgePhase, 0.0, 1.0);
    return (float) (speed * pressureLevel * climb);
}

void RaspLayer::prepare (const PlaybackSetup& setup) noexcept
{
    const auto rate = safeSampleRate (setup.sampleRate);
    const auto nyquist = 0.5 * rate;
    for (size_t s = 0; s < colours.size(); ++s)
    {
        colours[s].highPass = juce::IIRCoefficients::makeHighPass (rate, std::min (highPassHz[s], 0.45 * nyquist));
        colours[s].bandPass = juce::IIRCoefficients::makeBandPass (rate, std::min (peakHz[s], 0.8 * nyquist), peakQ);
    }
    highPass.setCoefficients (colours[(size_t) stick].highPass);
    bandPass.setCoefficients (colours[(size_t) stick].bandPass);
    attack = (float) onePole (attackSeconds, rate);
    release = (float) onePole (releaseSeconds, rate);
    reset();
}

void RaspLayer::setStick (int newStick) noexcept
{
    newStick = std::clamp (newStick, 0, ClickBankLayout::numSticks - 1);
    if (newStick == stick)
        return;

    stick = newStick;
    highPass.setCoefficients (colours[(size_t) stick].highPass);
    bandPass.setCoefficients (colours[(size_t) stick].bandPass);
}

void RaspLayer::reset() noexcept
{
    highPass.reset();
    bandPass.reset();
    level = 0.0f;
    noiseState = 0x2545f491u;
}

float RaspLayer::nextNoise() noexcept
{
    // xorshift32: the same rasp on every render.
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    return (float) (int32_t) noiseState * (1.0f / 2147483648.0f);
}

void RaspLayer::process (const float* drive, float* left, float* right, int numSamples) noexcept
{
    if (drive == nullptr && level == 0.0f)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto target = drive != nullptr ? drive[i] : 0.0f;
        if (target == 0.0f && level == 0.0f)
            continue;

        level += (target - level) * (target > level ? attack : release);
        if (target == 0.0f && level < silentLevel)
        {
            // At rest: the filters forget the rasp too, so the next one starts as this one did.
            level = 0.0f;
            highPass.reset();
            bandPass.reset();
            continue;
        }

        const auto rasp = bandPass.processSingleSampleRaw (highPass.processSingleSampleRaw (nextNoise())) * level * fullLevel;
        left[i] += rasp;
        right[i] += rasp;
    }
}
} // namespace wexla
