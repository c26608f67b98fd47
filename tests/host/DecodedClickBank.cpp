#include "DecodedClickBank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <stdexcept>

#include "content/ClickArchive.h"
#include "engine/ClickStreamDecoder.h"

DecodedClickBank::DecodedClickBank()
{
    const auto file = juce::File (WEXLA_SOURCE_DIR).getChildFile ("resources/samples.zmub");
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        throw std::runtime_error ("cannot read " + file.getFullPathName().toStdString());

    const wexla::ClickArchive archive (bytes.getData(), bytes.getSize());
    clicks.assign ((size_t) (numSticks * numPressures * numClicks * framesCompared), 0.0f);
    norms.assign ((size_t) (numSticks * numPressures * numClicks), 0.0);

    wexla::ClickStreamDecoder decoder;
    std::vector<float> frame (wexla::ClickStreamDecoder::maxChannels);

    for (int stick = 0; stick < numSticks; ++stick)
        for (int pressure = 1; pressure <= numPressures; ++pressure)
            for (int slot = 1; slot <= numClicks; ++slot)
            {
                char name[64];
                std::snprintf (name, sizeof (name), "wexla_stick%d_pressure%d_%02d.tsq", stick + 1, pressure, slot);
                const uint8_t* entry = nullptr;
                uint32_t size = 0;
                if (! archive.findEntry (name, entry, size))
                    throw std::runtime_error (std::string ("the archive has no ") + name);

                decoder.reset (entry, size);
                const auto& header = decoder.getHeader();
                const auto index = indexOf ({ stick, pressure, slot });
                auto* out = clicks.data() + (size_t) index * framesCompared;
                const auto frames = std::min<int> ((int) header.frameCount, framesCompared);

                double energy = 0.0;
                for (int f = 0; f < frames; ++f)
                {
                    decoder.decodeFrame (frame.data());
                    float mono = 0.0f;
                    for (int c = 0; c < header.channelCount; ++c)
                        mono += frame[(size_t) c];
                    out[f] = mono;
                    energy += (double) mono * mono;
                }
                norms[(size_t) index] = std::sqrt (energy);
            }
}

const DecodedClickBank& DecodedClickBank::shared()
{
    static const DecodedClickBank decoded;
    return decoded;
}

std::vector<float> DecodedClickBank::monoToIdentify (const juce::AudioBuffer<float>& audio, int maxLag)
{
    std::vector<float> out ((size_t) audio.getNumSamples() + framesCompared + (size_t) maxLag, 0.0f);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        out[(size_t) i] = audio.getSample (0, i) + audio.getSample (1, i);
    return out;
}

int DecodedClickBank::onsetFrom (const std::vector<float>& mono, int from)
{
    float before = 0.0f;
    for (auto i = (size_t) std::max (0, from - 64); i < (size_t) from; ++i)
        before = std::max (before, std::abs (mono[i]));

    const auto threshold = std::max (1.0e-5f, 4.0f * before);
    for (auto i = (size_t) from; i < mono.size(); ++i)
        if (std::abs (mono[i]) > threshold)
            return (int) i;
    return -1;
}

DecodedClickBank::Match DecodedClickBank::identify (const float* mono, int maxLag) const
{
    Match match;
    match.similarity = match.runnerUpSimilarity = -1.0;

    for (int index = 0; index < (int) norms.size(); ++index)
    {
        const auto* click = clicks.data() + (size_t) index * framesCompared;
        double best = -1.0;
        int bestLag = 0;

        for (int lag = 0; lag <= maxLag; ++lag)
        {
            double dot = 0.0, energy = 0.0;
            for (int f = 0; f < framesCompared; ++f)
            {
                dot += (double) click[f] * mono[lag + f];
                energy += (double) mono[lag + f] * mono[lag + f];
            }
            if (energy > 0.0 && norms[(size_t) index] > 0.0)
            {
                const auto similarity = dot / (std::sqrt (energy) * norms[(size_t) index]);
                if (similarity > best)
                {
                    best = similarity;
                    bestLag = lag;
                }
            }
        }

        const Id id { index / (numPressures * numClicks), index / numClicks % numPressures + 1, index % numClicks + 1 };
        if (best > match.similarity)
        {
            match.runnerUp = match.id;
            match.runnerUpSimilarity = match.similarity;
            match.similarity = best;
            match.id = id;
            match.lag = bestLag;
        }
        else if (best > match.runnerUpSimilarity)
        {
            match.runnerUp = id;
            match.runnerUpSimilarity = best;
        }
    }

    return match;
}

std::ostream& operator<< (std::ostream& os, const DecodedClickBank::Id& id)
{
    static const char* const sticks[] { "Hardwood", "Steel", "Bamboo" };
    return os << (id.stick >= 0 && id.stick < 3 ? sticks[id.stick] : "?") << " pressure " << id.pressure << " slot " << id.slot;
}
