#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "../common/PlaybackSetup.h"
#include "Click.h"
#include "ClickBank.h"
#include "ClickBankLayout.h"
#include "ClickPlayer.h"
#include "ClickStreamDecoder.h"
#include "UnseededRand.h"

namespace wexla
{
// One voice of the pool: plays one take once, resampled to the host rate under a falling envelope.
class SamplerVoice
{
public:
    // Encoded clicks are unpacked this many frames at a time, a block of the click format.
    static constexpr int chunkFrames = 32;

    void start (const Click& click, int sampleOffset, float rate, float gain) noexcept;

    // Adds the voice's next numSamples frames to the two channels.
    void renderInto (float* left, float* right, int numSamples) noexcept;

    void stop() noexcept { active = false; }

    bool isActive() const noexcept { return active; }
    const Click* getClick() const noexcept { return click; }
    float getRate() const noexcept { return rate; }

    SamplerVoice* next = nullptr; // the sampler's list of sounding voices

private:
    template <int channels>
    void renderEncodedInto (float* left, float* right, int firstSample, int numSamples) noexcept;
    void restartChunks (int32_t startFrame) noexcept;
    const float* decodedFrame (int frame) noexcept;
    void finish() noexcept;

    ClickStreamDecoder decoder;
    float gain = 0.0f;
    bool active = false;
    float rate = 1.0f;
    double position = 0.0;
    int32_t framesDecoded = 0; // frames decoded since the start, counted from the start frame
    // Frames chunkStart to framesDecoded - 1 at rows 1 on; row 0 holds the frame before chunkStart
    // (zeros before the start frame).
    float chunk[chunkFrames + 1][2] {};
    int32_t chunkStart = 0;
    const Click* click = nullptr;
    int32_t delay = 0;
};

// The polyphonic player of the click bank: a program for every stick and pressure, a slot for every
// ridge with the takes of its click, 64 voices. A slot plays its takes at random, never the same
// take twice in a row. Everything is allocated when the bank is filed; starting and rendering voices
// allocate nothing.
class ClickSampler : public ClickPlayer
{
public:
    static constexpr int numPrograms = ClickBank::numPrograms;
    static constexpr int numSlots = ClickBank::numSlots;
    static constexpr int numVoices = 64;
    // Every voice plays at this gain, leaving headroom for the voices that overlap: at the default
    // settings the hardest playing stays below the compressor's output limiter.
    static constexpr float voiceGain = 0.2f;

    ClickSampler();
    ~ClickSampler() override;

    // Takes the host's rate and silences every voice.
    void prepare (const PlaybackSetup& setup) noexcept;
    // Silences every voice.
    void reset() noexcept;

    // Files a take into a slot of the sampler's own bank; the sampler owns it from now on. False (and
    // the take dropped) when the slot is full or out of range, or the sampler plays a bank it shares.
    // Not on the audio thread.
    bool addTake (int program, int slot, std::unique_ptr<Click> take);

    // Plays this bank from now on, shared with whoever else holds it. Not on the audio thread.
    void useBank (std::shared_ptr<const ClickBank> sharedBank);

    // Starts a take of the slot's click at sampleOffset in the current block; an empty slot starts nothing.
    void triggerClick (int program, int slot, int sampleOffset) override;

    // Starts this take at sampleOffset (negative offsets count as 0).
    void play (const Click& take, int sampleOffset) noexcept;

    // Picks the slot's next take; null when the slot is empty.
    const Click* selectTake (int program, int slot) noexcept;

    // Writes the sounding voices into samples 0 to numSamples - 1 of each channel (overwriting them),
    // then lets go of the voices that have finished. numSamples is limited to maxBlockSize.
    void process (float* left, float* right, int numSamples) noexcept;

    bool hasSoundingVoices() const noexcept { return voiceListHead != nullptr; }
    int getNumSoundingVoices() const noexcept;
    int getNumTakes (int program, int slot) const noexcept;
    // Take index of a slot (0 to getNumTakes - 1), or null.
    const Click* getTake (int program, int slot, int take) const noexcept;
    // The longest take filed, in seconds.
    double getLongestTakeSeconds() const noexcept;
    const SamplerVoice& getVoice (int index) const noexcept { return voices[(size_t) index]; }
    const SamplerVoice* getLastStartedVoice() const noexcept { return voiceListTail; }

private:
    SamplerVoice& findVoice() noexcept;
    void start (SamplerVoice& voice, const Click& take, int sampleOffset) noexcept;
    void appendToList (SamplerVoice& voice) noexcept;
    void unlink (SamplerVoice& voice) noexcept;
    void removeFinishedVoices() noexcept;

    std::shared_ptr<ClickBank> ownBank; // filled by addTake, until a shared bank is used
    std::shared_ptr<const ClickBank> bank;
    std::array<std::array<int32_t, numSlots>, numPrograms> lastTakes {}; // per slot, the take played last
    SamplerVoice* voiceListHead = nullptr;
    SamplerVoice* voiceListTail = nullptr;
    std::array<SamplerVoice, numVoices> voices;
    int32_t voiceCursor = 0;
    float sampleRate = 44100.0f;
    UnseededRand random;
};
} // namespace wexla
