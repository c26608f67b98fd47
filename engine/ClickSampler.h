#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "../common/BlockSize.h"
#include "Click.h"
#include "ClickPlayer.h"
#include "ClickStreamDecoder.h"
#include "UnseededRand.h"

namespace wexla
{
// How a variant of a slot is picked. Every value other than InOrder and SharedCounter behaves as Random.
enum SelectionMode : int32_t
{
    InOrder = 0,
    Random = 1,
    SharedCounter = 2
};

// One of the sampler's 128 instruments: 128 slots of up to 40 interchangeable recordings.
struct SamplerInstrument
{
    static constexpr int numSlots = 128;
    static constexpr int maxVariants = 40;

    int32_t selectionCounter = 0;
    int32_t selectionMode = Random;
    int32_t lastVariant[numSlots] {};
    // The variants of each slot: empty until the instrument is given its first record, since most of
    // the 128 instruments never are (a full table of 128 × 40 pointers for each would be 5 MB).
    std::vector<std::vector<Click*>> clicks;
    int32_t counts[numSlots] {};
};

// One voice of the pool: plays one recording once, resampled to the host rate under a falling envelope.
struct SamplerVoice
{
    // Encoded clicks are unpacked this many frames at a time, a block of the click format.
    static constexpr int chunkFrames = 32;

    ClickStreamDecoder decoder;
    SamplerVoice* next = nullptr;
    float gain = 0.0f;
    int32_t instrument = 0;
    bool active = false;
    float rate = 1.0f;
    double position = 0.0;
    int32_t framesDecoded = 0; // frames decoded since the start, counted from the start frame
    // Frames chunkStart to framesDecoded - 1 at rows 1 on; row 0 holds the frame before chunkStart
    // (zeros before the start frame).
    float chunk[chunkFrames + 1][2] {};
    int32_t chunkStart = 0;
    Click* sample = nullptr;
    int32_t delay = 0;

    // Adds the voice's next numSamples frames to an interleaved stereo mix.
    void renderInto (float* mix, int numSamples) noexcept;

    // Rewinds the frame store to start frame: nothing decoded yet, silence before it.
    void restartChunks (int32_t startFrame) noexcept;

private:
    void renderEncoded (float out[2]) noexcept;
    template <int channels>
    void renderEncodedInto (float* mix, int firstSample, int numSamples) noexcept;
    void renderPlain (float out[2]) noexcept;
    bool hasEnded() const noexcept { return position >= (double) sample->numFrames - 2.0; }
    const float* decodedFrame (int frame) noexcept;
    float envelope() const noexcept;
    void finish() noexcept;
};

// The polyphonic player of short recordings: 128 instruments, 64 voices, one stereo mix buffer.
// Everything is allocated by the constructor; starting and rendering voices allocate nothing.
class ClickSampler : public ClickPlayer
{
public:
    static constexpr int numInstruments = 128;
    static constexpr int numVoices = 64;
    // Every voice plays at this gain, leaving headroom for the voices that overlap.
    static constexpr float voiceGain = 0.7f;

    ClickSampler();
    ~ClickSampler() override;

    void triggerClick (int instrument, int slot, int sampleOffset) override;

    // Starts a voice at sampleOffset in the current block (a negative offset starts the recording
    // part-way in). With no sample given, a variant of the slot is picked.
    void startVoice (int instrument, int slot, int sampleOffset, Click* sample);

    // Picks the next variant of a slot by the instrument's selection mode; null when the slot is empty.
    Click* selectVariant (int instrument, int slot) noexcept;

    // Files a record into a slot as its next variant; the sampler owns it from now on.
    // Returns false (and drops the record) when the slot is full or out of range.
    bool addSample (int instrument, int slot, std::unique_ptr<Click> sample);

    // Clears frames 0 to numSamples - 1 of the mix and renders every sounding voice into them,
    // sample by sample. numSamples is limited to the mix buffer's size.
    void renderBlock (int numSamples) noexcept;

    void removeFinishedVoices() noexcept;
    void stopAllVoices() noexcept;
    void setSampleRate (float newRate) noexcept;

    // The frames of the last renderBlock; beyond them the buffer holds nothing defined.
    const float* getMixBuffer() const noexcept { return mixBuffer.get(); }
    SamplerVoice* getVoiceListHead() const noexcept { return voiceListHead; }

    std::array<SamplerInstrument, numInstruments> instruments;
    std::vector<std::unique_ptr<Click>> ownedSamples;
    SamplerVoice* voiceListHead = nullptr;
    SamplerVoice* voiceListTail = nullptr;
    std::array<SamplerVoice, numVoices> voices;
    int32_t voiceCursor = 0;

    float sampleRate = 44100.0f;
    // Interleaved stereo. Left uncleared: renderBlock clears the frames it renders, so only the pages
    // that blocks of the host's size reach ever become resident.
    std::unique_ptr<float[]> mixBuffer;

private:
    SamplerVoice& findVoice() noexcept;
    void appendToList (SamplerVoice& voice) noexcept;
    void unlink (SamplerVoice& voice) noexcept;

    UnseededRand random;
};
} // namespace wexla
