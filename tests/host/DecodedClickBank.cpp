/*
 * Decodes, once per test program, the first framesCompared frames of every take of every click in
 * the committed archive into mono, and keeps each take's norm, to name the click in rendered
 * audio. A test sums a render to mono with monoToIdentify, finds a strike with onsetFrom, then
 * calls identify on the audio from there. identify scores every take at every lag by normalised
 * correlation and keeps the best click and the best other click; similarityOver rescores the
 * winning take over a shorter stretch. clicks and norms share one order, set by indexOf: stick,
 * pressure, slot, then take.
 */
#include "DecodedClickBank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <stdexcept>

#include "content/ClickArchive.h"
#include "engine/ClickBankLayout.h"
#include "engine/ClickStreamDecoder.h"

DecodedClickBank::DecodedClickBank()
{
    const auto file = juce::File (WEXLA_SOURCE_DIR).getChildFile ("resources/samples.zmub");
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        throw std::runtime_error ("cannot read " + file.getFullPathName().toStdString());

    const wexla::ClickArchive archive (bytes.getData(), bytes.getSize());
    const auto has = [&archive] (const std::string& name)
    {
        const uint8_t* entry = nullptr;
        uint32_t size = 0;
        return archive.findEntry (name.c_str(), entry, size);
    };
    // Takes are counted on the first click alone, up to maxTakes; every other click must have as
    // many, or the loop below throws when a take is missing.
    while (numTakes < wexla::ClickBankLayout::maxTakes && has (wexla::ClickBankLayout::clickName (0, 0, 0, numTakes)))
        ++numTakes;

    // 3 × 6 × 36 = 648 clicks, each with numTakes runs of 2048 floats, zero-filled so that shorter
    // takes end in silence.
    clicks.assign ((size_t) (numSticks * numPressures * numClicks * numTakes * framesCompared), 0.0f);
    norms.assign ((size_t) (numSticks * numPressures * numClicks * numTakes), 0.0);

    wexla::ClickStreamDecoder decoder;
    std::vector<float> frame (wexla::ClickStreamDecoder::maxChannels);

    for (int stick = 0; stick < numSticks; ++stick)
        for (int pressure = 1; pressure <= numPressures; ++pressure)
            for (int slot = 1; slot <= numClicks; ++slot)
            for (int take = 0; take < numTakes; ++take)
            {
                const auto name = wexla::ClickBankLayout::clickName (stick, pressure - 1, slot - 1, take);
                const uint8_t* entry = nullptr;
                uint32_t size = 0;
                if (! archive.findEntry (name.c_str(), entry, size))
                    throw std::runtime_error ("the archive has no " + name);

                decoder.reset (entry, size);
                const auto& header = decoder.getHeader();
                const auto index = indexOf ({ stick, pressure, slot }, take);
                auto* out = clicks.data() + (size_t) index * framesCompared;
                // A take shorter than framesCompared leaves the zeros after its end.
                const auto frames = std::min<int> ((int) header.frameCount, framesCompared);

                double energy = 0.0;
                for (int f = 0; f < frames; ++f)
                {
                    decoder.decodeFrame (frame.data());
                    float mono = 0.0f;
                    // Channels are summed, as monoToIdentify sums them; the normalised correlation
                    // ignores the scale this adds.
                    for (int c = 0; c < header.channelCount; ++c)
                        mono += frame[(size_t) c];
                    out[f] = mono;
                    energy += (double) mono * mono;
                }
                // A take that is silent over its frames gets a norm of 0, and identify skips it.
                norms[(size_t) index] = std::sqrt (energy);
            }
}

const DecodedClickBank& DecodedClickBank::shared()
{
    // Constructed on the first call only; if the constructor throws, the next call tries again.
    static const DecodedClickBank decoded;
    return decoded;
}

std::vector<float> DecodedClickBank::monoToIdentify (const juce::AudioBuffer<float>& audio, int maxLag)
{
    // The zeros after the audio let identify read framesCompared + maxLag samples from any sample
    // of it; channels 0 and 1 are read, so the buffer needs two.
    std::vector<float> out ((size_t) audio.getNumSamples() + framesCompared + (size_t) maxLag, 0.0f);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        out[(size_t) i] = audio.getSample (0, i) + audio.getSample (1, i);
    return out;
}

int DecodedClickBank::onsetFrom (const std::vector<float>& mono, int from)
{
    float ahead = 0.0f;
    // The loudest magnitude in the framesCompared samples from `from`, which sets the threshold
    // below.
    for (auto i = (size_t) from; i < std::min (mono.size(), (size_t) from + framesCompared); ++i)
        ahead = std::max (ahead, std::abs (mono[i]));

    // A strike also stands out of what sounds just before it: the slow swell of the rasp as the
    // stick climbs a ridge does not.
    const auto standsOut = [&mono] (size_t i)
    {
        float just = 0.0f;
        // Compares against samples i − 300 up to i − 61 (from 0 near the start): for i = 1000,
        // samples 700 to 939. The 60 samples just before i are left out, so the strike's own rise
        // does not count against it.
        for (auto k = i > 300 ? i - 300 : 0; k + 60 < i; ++k)
            just = std::max (just, std::abs (mono[k]));
        return std::abs (mono[i]) > 2.5f * just;
    };

    // The floor keeps near-silent stretches from producing an onset.
    const auto threshold = std::max (1.0e-5f, ahead / 3.0f);
    for (auto i = (size_t) from; i < mono.size(); ++i)
        if (std::abs (mono[i]) > threshold && standsOut (i))
            return std::max (from, (int) i - strikeLead);
    return -1;
}

namespace
{
// Thirty-two running sums that never wait on one another, which the compiler turns into vector
// instructions: a single sum would wait on every addition before it, and identify() makes some
// 800 million of them.
double dotProduct (const float* a, const float* b)
{
    constexpr int lanes = 32;
    static_assert (DecodedClickBank::framesCompared % lanes == 0);
    // Thirty-two float sums, added together in double only at the end.
    float sums[lanes] {};
    for (int f = 0; f < DecodedClickBank::framesCompared; f += lanes)
        for (int k = 0; k < lanes; ++k)
            sums[k] += a[f + k] * b[f + k];

    double total = 0.0;
    for (const auto sum : sums)
        total += sum;
    return total;
}
} // namespace

DecodedClickBank::Match DecodedClickBank::identify (const float* mono, int maxLag) const
{
    Match match;
    match.similarity = match.runnerUpSimilarity = -1.0;

    // The audio's energy at each lag, the same for every take.
    std::vector<double> energies ((size_t) maxLag + 1, 0.0);
    // Computed once for each lag rather than once for each take, since the audio is the same for
    // every take.
    for (int lag = 0; lag <= maxLag; ++lag)
        for (int f = 0; f < framesCompared; ++f)
            energies[(size_t) lag] += (double) mono[lag + f] * mono[lag + f];

    // Steps one click at a time: its numTakes takes lie next to one another.
    for (int index = 0; index < (int) norms.size(); index += numTakes)
    {
        double best = -1.0;
        int bestLag = 0, bestTake = 0;

        for (int take = index; take < index + numTakes; ++take)
        for (int lag = 0; lag <= maxLag; ++lag)
        {
            const auto dot = dotProduct (clicks.data() + (size_t) take * framesCompared, mono + lag);
            const auto energy = energies[(size_t) lag];
            // A silent lag or a silent take is skipped, so a click whose every pair is silent
            // keeps best at -1.
            if (energy > 0.0 && norms[(size_t) take] > 0.0)
            {
                const auto similarity = dot / (std::sqrt (energy) * norms[(size_t) take]);
                if (similarity > best)
                {
                    best = similarity;
                    bestLag = lag;
                    bestTake = take - index;
                }
            }
        }

        const auto click = index / numTakes;
        // Decodes the click number in bank order: click 300 is stick 300 / 216 = 1, pressure 300 /
        // 36 % 6 + 1 = 3, slot 300 % 36 + 1 = 13.
        const Id id { click / (numPressures * numClicks), click / numClicks % numPressures + 1, click % numClicks + 1 };
        // A new best moves the old best to runner-up, so the runner-up is always another click,
        // never another take of the winner.
        if (best > match.similarity)
        {
            match.runnerUp = match.id;
            match.runnerUpSimilarity = match.similarity;
            match.similarity = best;
            match.id = id;
            match.lag = bestLag;
            match.take = bestTake;
        }
        else if (best > match.runnerUpSimilarity)
        {
            match.runnerUp = id;
            match.runnerUpSimilarity = best;
        }
    }

    return match;
}

double DecodedClickBank::similarityOver (const float* mono, const Match& match, int frames) const
{
    // At least one frame and at most framesCompared.
    frames = std::clamp (frames, 1, framesCompared);
    const auto* take = clicks.data() + (size_t) indexOf (match.id, match.take) * framesCompared;
    double dot = 0.0, audioEnergy = 0.0, takeEnergy = 0.0;
    for (int f = 0; f < frames; ++f)
    {
        const double a = mono[match.lag + f], t = take[f];
        dot += a * t;
        audioEnergy += a * a;
        takeEnergy += t * t;
    }
    // 0 when either the audio or the take is silent over these frames.
    return audioEnergy > 0.0 && takeEnergy > 0.0 ? dot / std::sqrt (audioEnergy * takeEnergy) : 0.0;
}

std::ostream& operator<< (std::ostream& os, const DecodedClickBank::Id& id)
{
    static const char* const sticks[] { "Hardwood", "Steel", "Bamboo" };
    // A stick number outside 0 to 2 prints as "?".
    return os << (id.stick >= 0 && id.stick < 3 ? sticks[id.stick] : "?") << " pressure " << id.pressure << " slot " << id.slot;
}
