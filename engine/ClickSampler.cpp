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
void SamplerVoice::start (const Click& take, int sampleOffset, float newRate, float newGain) noexcept
{
    click = &take;
    position = 0.0;
    gain = newGain;
    rate = newRate;
    decoder.reset (take.entry, take.entrySize);
    restartChunks (0);
    delay = std::max (sampleOffset, 0);
    active = true;
}

void SamplerVoice::renderInto (float* left, float* right, int numSamples) noexcept
{
    if (! active)
        return;

    // Silence before the start adds nothing to the mix.
    const int i = std::min (delay, numSamples);
    delay -= i;

    if (click->numChannels == 2)
        renderEncodedInto<2> (left, right, i, numSamples);
    else
        renderEncodedInto<1> (left, right, i, numSamples);
}

template <int channels>
void SamplerVoice::renderEncodedInto (float* left, float* right, int i, int numSamples) noexcept
{
    // In pieces: a scalar pass steps the read position and gathers the two frames around it, then a
    // pass the compiler can vectorise interpolates them and applies the envelope, which falls from 1
    // at the start to 0 at the end. The voice sounds the recording one frame late: output n of a
    // voice started at offset 0 is the recording interpolated at (n + 1) * rate - 1, silence before
    // frame 0. The envelope is divided, not multiplied by a reciprocal: the compressor would carry
    // the changed rounding into audible differences.
    constexpr int pieceLength = 64;
    const auto end = (double) click->numFrames - 2.0;
    const auto length = (float) click->numFrames;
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

        auto* outLeft = left + i;
        auto* outRight = right + i;
        for (int k = 0; k < n; ++k)
        {
            const auto t = (float) (positions[k] - frames[k]);
            const auto g = envelopes[k];
            const auto l = (newest[0][k] * t + previous[0][k] * (1.0f - t)) * g;
            const auto r = channels == 2 ? (newest[1][k] * t + previous[1][k] * (1.0f - t)) * g : l;
            outLeft[k] += l * voiceGain;
            outRight[k] += r * voiceGain;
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

void SamplerVoice::finish() noexcept
{
    active = false;
    position = 0.0;
    framesDecoded = 0;
}

//==============================================================================
ClickSampler::ClickSampler()
    : ownBank (std::make_shared<ClickBank>()), bank (ownBank)
{
}

ClickSampler::~ClickSampler() = default;

void ClickSampler::prepare (const PlaybackSetup& setup) noexcept
{
    const auto rate = (float) setup.sampleRate;
    sampleRate = std::isfinite (rate) ? std::clamp (rate, lowestRate, highestRate) : recordingRate;
    reset();
}

void ClickSampler::reset() noexcept
{
    voiceListHead = voiceListTail = nullptr;
    for (auto& voice : voices)
    {
        voice.stop();
        voice.next = nullptr;
    }
}

bool ClickSampler::addTake (int program, int slot, std::unique_ptr<Click> take)
{
    return ownBank != nullptr && ownBank->addTake (program, slot, std::move (take));
}

void ClickSampler::useBank (std::shared_ptr<const ClickBank> sharedBank)
{
    if (sharedBank == nullptr)
        return;

    bank = std::move (sharedBank);
    ownBank = nullptr;
    lastTakes = {};
}

int ClickSampler::getNumTakes (int program, int slot) const noexcept
{
    return bank->getNumTakes (program, slot);
}

const Click* ClickSampler::selectTake (int program, int slot) noexcept
{
    if (program < 0 || program >= numPrograms || slot < 0 || slot >= numSlots)
        return nullptr;

    const auto n = bank->getNumTakes (program, slot);
    if (n <= 0)
        return nullptr;

    // The unseeded C library's sequence, one draw a pick even with a single take; a draw that would
    // repeat the last take moves on to the next.
    auto& last = lastTakes[(size_t) program][(size_t) slot];
    const auto r = random.next() % n;
    last = r == last ? (last + 1) % n : r;
    return bank->getTake (program, slot, last);
}

void ClickSampler::triggerClick (int program, int slot, int sampleOffset)
{
    // The voice search comes first: its cursor moves even when the slot turns out to be empty.
    auto& voice = findVoice();
    if (const auto* take = selectTake (program, slot))
        start (voice, *take, sampleOffset);
}

void ClickSampler::play (const Click& take, int sampleOffset) noexcept
{
    start (findVoice(), take, sampleOffset);
}

void ClickSampler::start (SamplerVoice& voice, const Click& take, int sampleOffset) noexcept
{
    // Takes of more than two channels do not fit the voice's frame.
    if (take.entry == nullptr || take.numChannels < 1 || take.numChannels > 2)
        return;

    const bool wasListed = voice.isActive();
    voice.start (take, sampleOffset, recordingRate / sampleRate, voiceGain);

    // A voice taken over while busy is still listed; it moves to the end unless it is there already.
    if (wasListed)
    {
        if (&voice == voiceListTail)
            return;
        unlink (voice);
    }

    appendToList (voice);
}

SamplerVoice& ClickSampler::findVoice() noexcept
{
    // The first free voice from the cursor on; with all busy, the one started most recently.
    int taken = (voiceCursor + numVoices - 1) % numVoices;
    for (int i = 0; i < numVoices; ++i)
    {
        const auto index = (voiceCursor + i) % numVoices;
        if (! voices[(size_t) index].isActive())
        {
            taken = index;
            break;
        }
    }

    voiceCursor = (taken + 1) % numVoices;
    return voices[(size_t) taken];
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

void ClickSampler::process (float* left, float* right, int numSamples) noexcept
{
    numSamples = std::clamp (numSamples, 0, maxBlockSize);
    std::fill_n (left, numSamples, 0.0f);
    std::fill_n (right, numSamples, 0.0f);

    // Voice by voice in list order: every sample sums the voices in the order they started.
    for (auto* voice = voiceListHead; voice != nullptr; voice = voice->next)
        voice->renderInto (left, right, numSamples);

    removeFinishedVoices();
}

void ClickSampler::removeFinishedVoices() noexcept
{
    SamplerVoice* previous = nullptr;
    auto* voice = voiceListHead;

    while (voice != nullptr)
    {
        auto* const next = voice->next;
        if (! voice->isActive())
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

const Click* ClickSampler::getTake (int program, int slot, int take) const noexcept
{
    return bank->getTake (program, slot, take);
}

double ClickSampler::getLongestTakeSeconds() const noexcept
{
    return bank->getLongestTakeFrames() / (double) recordingRate;
}

int ClickSampler::getNumSoundingVoices() const noexcept
{
    int count = 0;
    for (auto* voice = voiceListHead; voice != nullptr; voice = voice->next)
        count += voice->isActive() ? 1 : 0;
    return count;
}
} // namespace wexla
