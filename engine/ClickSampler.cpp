#include "ClickSampler.h"

#include <algorithm>
#include <cmath>

namespace wexla
{
namespace
{
constexpr float recordingRate = 44100.0f;

// Host rates outside this range are taken as its nearer end, so a voice's step stays finite.
constexpr float lowestRate = 1000.0f;
constexpr float highestRate = 4.0e6f;
} // namespace

//==============================================================================
void SamplerVoice::renderInto (float* mix, int numSamples) noexcept
{
    if (! active)
        return;

    // Silence before the start adds nothing to the mix.
    int i = std::min (std::max (delay, 0), numSamples);
    delay -= i;

    if (sample->encoded && sample->numChannels == 1)
        return renderEncodedInto<1> (mix, i, numSamples);
    if (sample->encoded && sample->numChannels == 2)
        return renderEncodedInto<2> (mix, i, numSamples);

    const bool mono = sample->numChannels == 1;

    for (; i < numSamples; ++i)
    {
        if (hasEnded())
        {
            finish();
            return;
        }

        float out[2] = { 0.0f, 0.0f };
        if (sample->encoded)
            renderEncoded (out);
        else
            renderPlain (out);

        if (mono)
            out[1] = out[0];

        mix[2 * i] += out[0] * gain;
        mix[2 * i + 1] += out[1] * gain;

        if (hasEnded())
        {
            finish();
            return;
        }
    }
}

template <int channels>
void SamplerVoice::renderEncodedInto (float* mix, int i, int numSamples) noexcept
{
    // renderEncoded and the finishing rule of the generic loop, in pieces: a scalar pass steps the read
    // position and gathers the two frames around it, then a pass the compiler can vectorise applies
    // the same operations as renderEncoded, so every sample comes out to the bit as it would there.
    constexpr int pieceLength = 64;
    const auto end = (double) sample->numFrames - 2.0;
    const auto length = (float) sample->numFrames;
    const auto step = rate;
    const auto voiceGain = gain;
    auto pos = position;

    // The frames in store: row 1 holds frame first, the last one is frame limit - 1.
    auto first = chunkStart;
    auto limit = framesDecoded;

    double positions[pieceLength], frames[pieceLength];
    float newest[channels][pieceLength], previous[channels][pieceLength], envelopes[pieceLength];

    while (i < numSamples && pos < end)
    {
        int n = 0;
        for (const auto count = std::min (pieceLength, numSamples - i); n < count && pos < end; ++n)
        {
            pos += step;
            const auto p = (float) pos;
            const auto f = p >= 0.0f ? (int) p : (int) std::floor (p);
            if (f >= limit)
            {
                decodedFrame (f);
                first = chunkStart;
                limit = framesDecoded;
            }

            const auto* row = chunk[f - first + 1];
            for (int c = 0; c < channels; ++c)
            {
                newest[c][n] = row[c];
                previous[c][n] = row[c - 2];
            }
            positions[n] = pos;
            frames[n] = f;
        }

        for (int k = 0; k < n; ++k)
            envelopes[k] = std::max (1.0f - (float) positions[k] / length, 0.0f);

        auto* out = mix + 2 * i;
        for (int k = 0; k < n; ++k)
        {
            const auto t = (float) (positions[k] - frames[k]);
            const auto g = envelopes[k];
            const auto left = (newest[0][k] * t + previous[0][k] * (1.0f - t)) * g;
            const auto right = channels == 2 ? (newest[1][k] * t + previous[1][k] * (1.0f - t)) * g : left;
            out[2 * k] += left * voiceGain;
            out[2 * k + 1] += right * voiceGain;
        }

        i += n;
    }

    position = pos;
    if (pos >= end)
        finish();
}

void SamplerVoice::restartChunks (int32_t startFrame) noexcept
{
    framesDecoded = startFrame;
    chunkStart = startFrame;
    std::fill (&chunk[0][0], &chunk[0][0] + 2 * (chunkFrames + 1), 0.0f);
}

const float* SamplerVoice::decodedFrame (int frame) noexcept
{
    // Whole chunks are decoded ahead; the last frame of the old chunk stays as the one before the new.
    while (framesDecoded <= frame)
    {
        const auto* last = chunk[framesDecoded - chunkStart];
        chunk[0][0] = last[0];
        chunk[0][1] = last[1];
        decoder.decodeFrames (&chunk[1][0], chunkFrames, 2);
        chunkStart = framesDecoded;
        framesDecoded += chunkFrames;
    }

    return chunk[frame - chunkStart + 1];
}

float SamplerVoice::envelope() const noexcept
{
    // Falls from 1 at the start to 0 at the end; positions never fall below 0. Divided, not multiplied
    // by a reciprocal: the compressor would carry the changed rounding into audible differences. A step
    // past the end would make the envelope negative.
    return std::max (1.0f - (float) position / (float) sample->numFrames, 0.0f);
}

void SamplerVoice::renderEncoded (float out[2]) noexcept
{
    position += rate;
    const auto p = (float) position;
    const auto f = (int) std::floor (p);

    const auto* newest = decodedFrame (f);
    const auto* previous = newest - 2;

    const auto g = envelope();
    const auto t = (float) (position - f);
    for (int c = 0; c < std::min (sample->numChannels, 2); ++c)
        out[c] = (newest[c] * t + previous[c] * (1.0f - t)) * g;
}

void SamplerVoice::renderPlain (float out[2]) noexcept
{
    const auto p = (float) position;
    const auto f = (int) std::floor (p);
    const auto t = (float) (position - f);
    const auto channels = sample->numChannels;

    for (int c = 0; c < std::min (channels, 2); ++c)
    {
        out[c] = (float) sample->pcm[(f + 1) * channels + c] / 32767.0f * t
               + (float) sample->pcm[f * channels + c] / 32767.0f * (1.0f - t);
    }

    position += rate;
}

void SamplerVoice::finish() noexcept
{
    active = false;
    position = 0.0;
    framesDecoded = 0;
}

//==============================================================================
ClickSampler::ClickSampler()
    : mixBuffer (new float[(size_t) maxBlockSize * 2])
{
    ownedSamples.reserve (1024);
}

ClickSampler::~ClickSampler() = default;

void ClickSampler::triggerClick (int instrument, int slot, int sampleOffset)
{
    startVoice (instrument, slot, sampleOffset, selectVariant (instrument, slot));
}

Click* ClickSampler::selectVariant (int instrument, int slot) noexcept
{
    if (instrument < 0 || instrument >= numInstruments || slot < 0 || slot >= SamplerInstrument::numSlots)
        return nullptr;

    auto& inst = instruments[(size_t) instrument];
    const auto n = inst.counts[slot];
    if (n <= 0)
        return nullptr;

    int32_t v;
    switch (inst.selectionMode)
    {
        case InOrder:
            v = (inst.lastVariant[slot] + 1) % n;
            break;

        case SharedCounter:
        {
            auto c = inst.selectionCounter;
            if (c >= n)
                c = 0;
            v = c % n;
            inst.selectionCounter = c + 1;
            break;
        }

        default:
        {
            const auto r = random.next() % n;
            v = r == inst.lastVariant[slot] ? (inst.lastVariant[slot] + 1) % n : r;
            break;
        }
    }

    inst.lastVariant[slot] = v;
    return inst.clicks[(size_t) slot][(size_t) v];
}

bool ClickSampler::addSample (int instrument, int slot, std::unique_ptr<Click> sample)
{
    if (sample == nullptr || instrument < 0 || instrument >= numInstruments
        || slot < 0 || slot >= SamplerInstrument::numSlots)
        return false;

    auto& inst = instruments[(size_t) instrument];
    if (inst.counts[slot] >= SamplerInstrument::maxVariants)
        return false;

    if (inst.clicks.empty())
        inst.clicks.resize (SamplerInstrument::numSlots);

    inst.clicks[(size_t) slot].push_back (sample.get());
    ++inst.counts[slot];
    ownedSamples.push_back (std::move (sample));
    return true;
}

SamplerVoice& ClickSampler::findVoice() noexcept
{
    // The first free voice from the cursor on; with all busy, the one started most recently.
    int taken = (voiceCursor + numVoices - 1) % numVoices;
    for (int i = 0; i < numVoices; ++i)
    {
        const auto index = (voiceCursor + i) % numVoices;
        if (! voices[(size_t) index].active)
        {
            taken = index;
            break;
        }
    }

    voiceCursor = (taken + 1) % numVoices;
    return voices[(size_t) taken];
}

void ClickSampler::startVoice (int instrument, int slot, int sampleOffset, Click* sample)
{
    auto& voice = findVoice();

    if (sample == nullptr)
        sample = selectVariant (instrument, slot);

    // Records of more than two channels do not fit the voice's frame; out-of-range instruments have no tables.
    if (sample == nullptr || sample->numChannels < 0 || sample->numChannels > 2
        || (sample->encoded ? sample->entry == nullptr || sample->entry[14] > 2 : sample->pcm == nullptr)
        || instrument < 0 || instrument >= numInstruments)
        return;

    const bool wasListed = voice.active;

    voice.sample = sample;
    voice.instrument = instrument;
    voice.position = 0.0;
    voice.framesDecoded = 0;
    voice.gain = voiceGain;

    if (sample->encoded)
    {
        voice.decoder.reset (sample->entry, sample->entrySize);
        voice.restartChunks (0);

        if (sampleOffset < 0)
        {
            // Start part-way in: the click sounds at once, -offset frames into the recording.
            const auto skip = std::min<int64_t> (-(int64_t) sampleOffset,
                                                 (int64_t) sample->numFrames - voice.decoder.getFrameIndex());
            if (skip > 0)
                voice.decoder.skipFrames ((int) skip);

            const auto into = (int32_t) std::min<int64_t> (-(int64_t) sampleOffset, INT32_MAX);
            voice.position = into;
            voice.restartChunks (into);
            voice.delay = 0;
        }
        else
        {
            voice.delay = sampleOffset;
        }
    }
    else
    {
        voice.delay = sampleOffset;
    }

    voice.rate = recordingRate / sampleRate;
    voice.active = true;

    // A voice taken over while busy is still listed; it moves to the end unless it is there already.
    if (wasListed)
    {
        if (&voice == voiceListTail)
            return;
        unlink (voice);
    }

    appendToList (voice);
}

void ClickSampler::appendToList (SamplerVoice& voice) noexcept
{
    voice.next = nullptr;
    if (voiceListHead == nullptr)
        voiceListHead = &voice;
    else
        voiceListTail->next = &voice;
    voiceListTail = &voice;
}

void ClickSampler::unlink (SamplerVoice& voice) noexcept
{
    SamplerVoice* previous = nullptr;
    for (auto* v = voiceListHead; v != nullptr; previous = v, v = v->next)
    {
        if (v != &voice)
            continue;

        (previous != nullptr ? previous->next : voiceListHead) = v->next;
        if (voiceListTail == v)
            voiceListTail = previous;
        v->next = nullptr;
        return;
    }
}

void ClickSampler::renderBlock (int numSamples) noexcept
{
    numSamples = std::clamp (numSamples, 0, maxBlockSize);
    std::fill_n (mixBuffer.get(), 2 * numSamples, 0.0f);

    auto* const head = voiceListHead;
    if (numSamples == 0 || head == nullptr)
        return;

    // Voice by voice in list order: every mix sample sums the voices in the same order as a
    // sample-by-sample loop would, so the result is the same to the bit.
    for (auto* voice = head; voice != nullptr; voice = voice->next)
    {
        voice->renderInto (mixBuffer.get(), numSamples);
    }
}

void ClickSampler::removeFinishedVoices() noexcept
{
    SamplerVoice* previous = nullptr;
    auto* voice = voiceListHead;

    while (voice != nullptr)
    {
        auto* const next = voice->next;
        if (! voice->active)
        {
            (previous != nullptr ? previous->next : voiceListHead) = next;
            voice->next = nullptr;
        }
        else
        {
            previous = voice;
        }
        voice = next;
    }

    voiceListTail = previous;
}

void ClickSampler::stopAllVoices() noexcept
{
    voiceListHead = voiceListTail = nullptr;
    for (auto& voice : voices)
    {
        voice.active = false;
        voice.next = nullptr;
    }
}

void ClickSampler::setSampleRate (float newRate) noexcept
{
    sampleRate = std::isfinite (newRate) ? std::clamp (newRate, lowestRate, highestRate) : recordingRate;
}
} // namespace wexla
