// Fixed performances rendered through the processor and compared with renders kept in
// tests/plugin/references. They hold what Wexla sounds like: an optimisation of the audio path must
// reproduce them to float rounding.
//
// Regenerate them only on purpose, when the sound is meant to change, and say why in the commit:
//     WEXLA_UPDATE_REFERENCES=1 build/wexla_plugin_tests --gtest_filter='Reference*'

#include "ProcessorFixture.h"

#include <cstdlib>
#include <functional>

using namespace wexla;

namespace
{
// Equal within float rounding of full scale. Today's renders match to the bit: the resting compressor
// keeps giving its residue of about 1e-9 rather than zeros, and the compressor turns any change of
// rounding in the voices into differences of up to 1e-4, far beyond this bound (so voice code must
// keep its arithmetic exactly). A wrong sample, a shifted click or a missing room tail fails it too.
constexpr float tolerance = 1.0e-6f;

struct Parameters
{
    float compression = 0.25f, roomLevel = 0.5f, outputLevel = 0.5f, holdNote = 0.0f;
};

// What happens in a performance: MIDI at a sample, or a parameter set before the block that holds the sample.
struct Script
{
    juce::MidiBuffer midi;
    std::vector<std::tuple<int, int, float>> parameterChanges; // sample, parameter, value

    void note (int at, int velocity, int length)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1 + at % 16, 60 + at % 12, (juce::uint8) velocity), at);
        midi.addEvent (juce::MidiMessage::noteOff (1 + at % 16, 60 + at % 12), at + length);
    }

    void wheel (int at, int value) { midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, value), at); }

    // The wheel moved from one value to another in steps of one, a step every interval samples.
    void sweep (int at, int from, int to, int interval)
    {
        const int step = to >= from ? 1 : -1;
        for (int v = from;; v += step, at += interval)
        {
            wheel (at, v);
            if (v == to)
                break;
        }
    }

    void swings (int from, int until, int interval)
    {
        for (int at = from, i = 0; at < until; at += interval, ++i)
            wheel (at, i % 2 == 0 ? 127 : 1);
    }

    void set (int at, int parameter, float value) { parameterChanges.emplace_back (at, parameter, value); }
};

struct Performance
{
    const char* name;
    double rate;
    int blockSize;
    double seconds;
    Parameters parameters;
    std::function<void (Script&, int rate)> play;
};

const Performance performances[] = {
    { "notes-48k-b32", 48000.0, 32, 1.0, {},
      [] (Script& s, int)
      {
          for (int i = 0; i < 24; ++i)
              s.note (700 + i * 1733, 1 + (i * 53) % 127, 400 + i * 37);
          s.wheel (20000, 64); // the stick moves with no note held: silent until the next note
      } },
    { "slow-sweep-44k-b1000", 44100.0, 1000, 1.5, {},
      [] (Script& s, int)
      {
          s.wheel (0, 0);
          s.note (200, 100, 40000);
          s.sweep (400, 0, 127, 300);
      } },
    { "fast-swings-96k-b12000", 96000.0, 12000, 1.2, { 0.9f, 0.8f, 0.7f, 1.0f },
      [] (Script& s, int rate) { s.swings (0, rate, 2048); } },
    { "medium-sweeps-dry-48k-b1000", 48000.0, 1000, 1.0, { 0.0f, 0.0f, 0.35f, 0.0f },
      [] (Script& s, int)
      {
          s.note (0, 64, 45000);
          s.sweep (100, 10, 120, 150);
          s.sweep (20000, 120, 30, 90);
      } },
    { "full-44k-b32", 44100.0, 32, 0.6, {},
      [] (Script& s, int rate)
      {
          s.note (0, 127, rate);
          s.swings (0, rate, 2048);
          for (int at = 64; at < rate * 6 / 10; at += 64)
              s.note (at, 1 + at % 127, 32);
      } },
    // Clicks, a silence longer than the room's tail with the levels changed in it, then clicks again.
    { "silence-and-return-48k-b32", 48000.0, 32, 1.6, { 0.6f, 0.7f, 0.5f, 0.0f },
      [] (Script& s, int rate)
      {
          s.note (100, 120, 3000);
          s.note (5000, 40, 3000);
          s.set (rate / 2, 1, 0.3f);
          s.set (rate / 2 + 320, 2, 0.8f);
          s.set (rate * 3 / 4, 0, 0.1f);
          s.note (rate, 90, 20000);
          s.sweep (rate + 500, 64, 100, 60);
      } },
    { "automation-96k-b32", 96000.0, 32, 1.0, { 0.5f, 0.25f, 0.6f, 0.0f },
      [] (Script& s, int rate)
      {
          s.set (1000, 3, 1.0f);
          s.sweep (1200, 0, 127, 250);
          s.swings (40000, rate, 3000);
          s.set (50000, 3, 0.0f);
          for (int i = 0; i < 30; ++i)
              s.set (2000 + i * 3001, 0, (float) (i % 7) / 6.0f);
          s.set (30000, 2, 0.2f);
          s.set (30032, 2, 0.9f);
          s.set (60000, 1, 1.0f);
      } },
};

struct ReferenceRenderTest : ProcessorFixture, ::testing::WithParamInterface<Performance>
{
    juce::AudioBuffer<float> render (const Performance& p)
    {
        const Parameters& initial = p.parameters;
        for (auto [index, value] : { std::pair { 0, initial.compression }, { 1, initial.roomLevel },
                                     { 2, initial.outputLevel }, { 3, initial.holdNote } })
            setParameter (index, value);

        // Preparation loads the room's response, so the first block already plays through it.
        prepare (p.rate, p.blockSize);

        Script script;
        p.play (script, (int) p.rate);
        auto changes = script.parameterChanges;
        std::sort (changes.begin(), changes.end());
        auto nextChange = changes.begin();

        const int total = (int) (p.seconds * p.rate);
        juce::AudioBuffer<float> out (2, total);
        for (int start = 0; start < total; start += p.blockSize)
        {
            const int n = std::min (p.blockSize, total - start);
            for (; nextChange != changes.end() && std::get<0> (*nextChange) < start + n; ++nextChange)
                setParameter (std::get<1> (*nextChange), std::get<2> (*nextChange));

            midi.clear();
            midi.addEvents (script.midi, start, n, -start);
            const auto b = block (n);
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, start, b, c, 0, n);
        }
        return out;
    }

    static juce::File referenceFile (const Performance& p)
    {
        return juce::File (WEXLA_SOURCE_DIR).getChildFile ("tests/plugin/references")
                                            .getChildFile (juce::String (p.name) + ".f32.gz");
    }

    // Planar float samples, left then right, little-endian, gzip-compressed.
    static void write (const juce::AudioBuffer<float>& b, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::GZIPCompressorOutputStream gzip (stream, 9);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                gzip.writeFloat (b.getSample (c, i));
    }

    static bool read (const juce::File& file, int numSamples, juce::AudioBuffer<float>& b)
    {
        b.setSize (2, numSamples);
        juce::FileInputStream stream (file);
        juce::GZIPDecompressorInputStream gzip (stream);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
            {
                if (gzip.isExhausted())
                    return false;
                b.setSample (c, i, gzip.readFloat());
            }
        return true;
    }
};

TEST_P (ReferenceRenderTest, RendersAsTheReference)
{
    const auto& p = GetParam();
    const auto out = render (p);
    const auto file = referenceFile (p);

    if (std::getenv ("WEXLA_UPDATE_REFERENCES") != nullptr)
    {
        write (out, file);
        GTEST_SKIP() << "wrote " << file.getFullPathName();
    }

    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
    juce::AudioBuffer<float> reference;
    ASSERT_TRUE (read (file, out.getNumSamples(), reference)) << "the reference is shorter than the render";

    // A render that is silent would match a silent reference; every performance makes sound.
    ASSERT_GT (peakOf (reference), 0.01f);

    float worst = 0.0f;
    int worstChannel = 0, worstSample = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            const auto d = std::abs (out.getSample (c, i) - reference.getSample (c, i));
            if (! (d <= worst))
            {
                worst = d;
                worstChannel = c;
                worstSample = i;
            }
        }

    EXPECT_LE (worst, tolerance) << "channel " << worstChannel << ", sample " << worstSample
                                 << ": " << out.getSample (worstChannel, worstSample)
                                 << " instead of " << reference.getSample (worstChannel, worstSample);
}

INSTANTIATE_TEST_SUITE_P (Performances, ReferenceRenderTest, ::testing::ValuesIn (performances),
                          [] (const auto& info)
                          {
                              auto name = juce::String (info.param.name).replaceCharacter ('-', '_');
                              return name.toStdString();
                          });
} // namespace
