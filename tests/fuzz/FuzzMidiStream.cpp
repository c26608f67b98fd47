// A stream of MIDI bytes at any sample position, inside the block or outside it, in blocks of 0 to
// 16384 samples, at rates from 8 to 384 kHz with re-preparation in between, parameter changes and a
// host transport of any values (NaN, infinite, negative and huge tempos and positions, any time
// signature): the instance never crashes, and every sample it plays is finite and within what the output stage
// can produce.
//
// Input: a list of operations, each chosen by one byte (see LLVMFuzzerTestOneInput).
#include <cmath>
#include <cstdio>
#include <cstring>

#include <juce_audio_formats/juce_audio_formats.h>

#include "BinaryData.h"
#include "content/ClickArchive.h"
#include "effects/ConvolutionKernel.h"
#include "engine/ClickBankLoader.h"
#include "engine/Instrument.h"
#include "fuzz/FuzzSupport.h"

using namespace wexla;

namespace
{
constexpr int maxHostBlockSize = 16384;
// Enough for one block of the largest size: what the fuzzer varies is the events, sizes and rates,
// and every further sample only costs time. Preparing at a new rate resamples the room, the dearest
// step of all, so an input gets two.
constexpr int64_t maxSamplesPerInput = maxHostBlockSize;
constexpr int maxPreparationsPerInput = 2;
constexpr double startRate = 48000.0;
constexpr int startBlockSize = 512;

// The largest magnitude any click of the embedded bank decodes to.
float loudestClickSample()
{
    const ClickArchive archive (BinaryData::samples_zmub, (size_t) BinaryData::samples_zmubSize);
    auto sampler = std::make_unique<ClickSampler>();
    loadClickBank (archive, *sampler);

    ClickStreamDecoder decoder;
    std::vector<float> frame (ClickStreamDecoder::maxChannels);
    float loudest = 0.0f;

    for (int program = 0; program < ClickSampler::numPrograms; ++program)
    for (int slot = 0; slot < ClickSampler::numSlots; ++slot)
    for (int take = 0; take < sampler->getNumTakes (program, slot); ++take)
    {
        const auto* click = sampler->getTake (program, slot, take);
        decoder.reset (click->entry, click->entrySize);
        const auto& header = decoder.getHeader();
        for (uint32_t i = 0; i < header.frameCount; ++i)
        {
            decoder.decodeFrame (frame.data());
            for (int c = 0; c < header.channelCount; ++c)
                loudest = std::max (loudest, std::abs (frame[(size_t) c]));
        }
    }

    return loudest;
}

int roomResponseLength()
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
        new juce::MemoryInputStream (BinaryData::room_wav, (size_t) BinaryData::room_wavSize, false), true));
    return reader != nullptr ? (int) reader->lengthInSamples : 0;
}

struct RunningInstance
{
    Instrument instrument;
    Parameters::Values parameterValues;
    juce::AudioBuffer<float> buffer { 2, maxHostBlockSize };
    juce::MidiBuffer midi;
    HostTransport transport;
    double rate = 0.0;
    int blockSize = 0;

    // Every input starts at the same rate; holding its room keeps it in the shared cache, as a second
    // instance in the host would, so that starting over after a re-preparation costs no resampling.
    const std::shared_ptr<const ConvolutionKernel> startRoom = ConvolutionKernel::forRoom (
        BinaryData::room_wav, (size_t) BinaryData::room_wavSize, startRate, startBlockSize);

    // Each voice plays a click at most at its own gain; the mix of all voices feeds both paths.
    const float mixPeak = (float) ClickSampler::numVoices * 0.7f * loudestClickSample();
    const int responseLength = roomResponseLength();

    RunningInstance() { midi.ensureSize (4096); }

    void prepare (double newRate, int newBlockSize)
    {
        instrument.setParameters (Parameters::fromValues (parameterValues));
        instrument.prepare ({ newRate, newBlockSize });
        rate = newRate;
        blockSize = newBlockSize;
    }

    // out = (dry + room · roomGain) · outputGain, with roomGain at most 4 and outputGain at most 2.
    // The dry path ends in the compressor's limiter, at most full scale. The room is a convolution with
    // a response the framework normalises to an energy of 1/64 per channel after resampling it to the
    // rate, so by the Cauchy-Schwarz inequality its output is at most 1/8 · sqrt (length) · mixPeak.
    float outputBound() const
    {
        const auto length = (double) responseLength * juce::jmax (1.0, rate / 44100.0) + 64.0;
        const auto roomPeak = 0.125 * std::sqrt (length) * mixPeak;
        return (float) (2.0 * (1.0 + 4.0 * roomPeak) * 1.001);
    }

    void checkOutput (int numSamples) const
    {
        const auto bound = outputBound();
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            const auto* samples = buffer.getReadPointer (c);
            for (int i = 0; i < numSamples; ++i)
            {
                if (std::isfinite (samples[i]) && std::abs (samples[i]) <= bound)
                    continue;

                std::fprintf (stderr, "sample %d of channel %d is %g (bound %g) at %g Hz\n", i, c,
                              (double) samples[i], (double) bound, rate);
                fuzzCheck (false, "output is finite and within the output stage's bound");
            }
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& running = keptForTheRun<RunningInstance>();
    auto& instrument = running.instrument;
    FuzzInput input (data, size);

    // Every input starts from the same parameters and preparation.
    for (const auto& info : kParameterInfo)
        running.parameterValues[(size_t) info.index] = info.normalisedDefault();
    running.prepare (startRate, startBlockSize);

    int64_t samplesPlayed = 0;
    int preparations = 0;

    while (input.remaining() > 0 && samplesPlayed < maxSamplesPerInput)
    {
        const auto operation = input.byte() % 8;

        if (operation == 0)
        {
            // Re-preparation at any rate in range, with any block size the host may announce.
            const auto rate = (double) input.range (8000, 383999) + input.byte() / 256.0;
            const auto announced = (int) input.range (0, maxHostBlockSize);
            if (++preparations <= maxPreparationsPerInput)
                running.prepare (rate, announced);
            continue;
        }

        if (operation == 1)
        {
            const auto index = input.byte() % numParameters;
            running.parameterValues[(size_t) index] = (float) input.byte() / 255.0f;
            continue;
        }

        if (operation == 2)
        {
            // The song as the host reports it from now on: any bits for the numbers.
            const auto flags = input.byte();
            auto& t = running.transport;
            t.hasTempo = (flags & 1) != 0;
            t.hasPosition = (flags & 2) != 0;
            t.hasBarStart = (flags & 4) != 0;
            t.hasTimeSignature = (flags & 8) != 0;
            t.isPlaying = (flags & 16) != 0;
            const auto number = [&input]
            {
                const auto low = (uint64_t) input.littleEndian (4);
                const auto bits = low | (uint64_t) input.littleEndian (4) << 32;
                double value;
                std::memcpy (&value, &bits, sizeof (value));
                return value;
            };
            t.bpm = number();
            t.ppqPosition = number();
            t.ppqPositionOfLastBarStart = number();
            t.numerator = (int) (int8_t) input.byte();
            t.denominator = (int) (int8_t) input.byte();
            continue;
        }

        // A block: its size, then events at positions inside and outside it, of up to 16 raw bytes.
        const auto numSamples = (int) input.range (0, maxHostBlockSize);
        const auto numEvents = input.byte() % 48;
        running.midi.clear();
        for (int e = 0; e < numEvents && input.remaining() > 0; ++e)
        {
            const auto position = (int) (int16_t) input.littleEndian (2);
            const auto length = (size_t) input.range (1, 16);
            size_t taken = 0;
            const auto* bytes = input.take (length, taken);
            if (taken > 0)
                running.midi.addEvent (bytes, (int) taken, position);
        }

        running.buffer.setSize (2, numSamples, false, false, true);
        instrument.setParameters (Parameters::fromValues (running.parameterValues));
        instrument.process (running.midi, { running.buffer.getWritePointer (0), running.buffer.getWritePointer (1) }, numSamples,
                            running.transport);
        running.checkOutput (numSamples);
        samplesPlayed += numSamples;
    }

    return 0;
}
