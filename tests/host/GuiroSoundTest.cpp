// The instrument as a percussionist hears it, through the VST3 and the LV2: the General MIDI guiro
// notes beside the recorded guiro of Debian's General MIDI sound font (measured, never kept), takes
// that change from note to note, the range of velocity, the rasp that stops with the stick, and
// levels that leave the output limiter alone.
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "OfflineRenderer.h"
#include "ParameterAccess.h"
#include "tools/clickgen/GuiroMeasures.h"
#include "tools/clickgen/RecordedGuiro.h"

using HostTestSupport::Bundle;

namespace
{
constexpr double rate = 44100.0;
constexpr int shortGuiro = 73, longGuiro = 74;

struct Settings
{
    Bundle bundle = HostTestSupport::vst3Bundle;
    const char* stick = "Hardwood";
    const char* keys = "Scrape";
    const char* roomLevel = "0";
    bool defaults = false; // every parameter as the plug-in starts
};

std::vector<float> mono (const juce::AudioBuffer<float>& audio)
{
    std::vector<float> out ((size_t) audio.getNumSamples());
    for (int i = 0; i < audio.getNumSamples(); ++i)
        out[(size_t) i] = 0.5f * (audio.getSample (0, i) + audio.getSample (1, i));
    return out;
}

juce::AudioBuffer<float> render (const Settings& s, const juce::MidiMessageSequence& sequence, double seconds)
{
    auto plugin = HostTestSupport::load (s.bundle, rate, 512);
    if (! s.defaults)
    {
        ParameterAccess::setPlainValue (ParameterAccess::require (*plugin.instance, "Room Level"), s.roomLevel);
        ParameterAccess::setPlainValue (ParameterAccess::require (*plugin.instance, "Stick"), s.stick);
        ParameterAccess::setPlainValue (ParameterAccess::require (*plugin.instance, "Keys"), s.keys);
    }

    RenderSettings settings;
    settings.sampleRate = rate;
    settings.seconds = seconds;
    settings.song.given = settings.song.hasTempo = settings.song.playing = true;
    settings.song.bpm = 120.0;
    return OfflineRenderer::render (*plugin.instance, sequence, settings);
}

// One note on the drum channel at 0.1 s, held for a quarter of a second, and the time after it.
juce::AudioBuffer<float> renderNote (const Settings& s, int note, int velocity = 80)
{
    juce::MidiMessageSequence sequence;
    sequence.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) velocity), 0.1);
    sequence.addEvent (juce::MidiMessage::noteOff (10, note), 0.35);
    return render (s, sequence, 1.0);
}

const clickgen::GuiroFigures& recording (int note)
{
    static std::map<int, clickgen::GuiroFigures> figures;
    auto found = figures.find (note);
    if (found == figures.end())
        found = figures.emplace (note, clickgen::measureGuiro (clickgen::renderRecordedGuiro (note), clickgen::yardstickRate)).first;
    return found->second;
}

double energyDb (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (auto v : samples)
        sum += (double) v * v;
    return 10.0 * std::log10 (sum + 1.0e-30);
}

//==============================================================================
struct StickCase
{
    Bundle bundle;
    const char* stick;
    double profileLimitDb;
    double lowEnergyLimit;
    bool centroidChecked;
};

class GuiroNotes : public testing::TestWithParam<StickCase>
{
};

TEST_P (GuiroNotes, SoundLikeTheRecordedGuiro)
{
    const auto& c = GetParam();
    for (const auto note : { shortGuiro, longGuiro })
    {
        SCOPED_TRACE (note);
        const auto figures = clickgen::measureGuiro (mono (renderNote ({ c.bundle, c.stick }, note)), rate);
        const auto distance = clickgen::profileDistanceDb (figures.profile, recording (note).profile);
        const auto suffix = "_" + std::to_string (note);
        RecordProperty ("profile_distance" + suffix, std::to_string (distance));
        RecordProperty ("centroid_hz" + suffix, std::to_string (figures.centroidHz));
        RecordProperty ("energy_below_707" + suffix, std::to_string (figures.energyBelow707));
        RecordProperty ("teeth" + suffix, std::to_string (figures.onsets.size()));
        RecordProperty ("teeth_per_second" + suffix, std::to_string (figures.teethPerSecond));
        RecordProperty ("gap_variation" + suffix, std::to_string (figures.gapVariation));
        RecordProperty ("rasp_db" + suffix, std::to_string (figures.raspLevelDb));
        RecordProperty ("duration" + suffix, std::to_string (figures.durationSeconds));
        EXPECT_LE (distance, c.profileLimitDb);
        EXPECT_LT (figures.energyBelow707, c.lowEnergyLimit);
        if (c.centroidChecked)
        {
            EXPECT_GE (figures.centroidHz, 2500.0);
            EXPECT_LE (figures.centroidHz, 6500.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (SticksAndFormats, GuiroNotes,
                          testing::Values (StickCase { HostTestSupport::vst3Bundle, "Hardwood", 9.0, 0.05, true },
                                           StickCase { HostTestSupport::lv2Bundle, "Hardwood", 9.0, 0.05, true },
                                           StickCase { HostTestSupport::vst3Bundle, "Steel", 14.0, 0.05, false },
                                           StickCase { HostTestSupport::vst3Bundle, "Bamboo", 14.0, 0.20, false }),
                          [] (const auto& info) { return std::string (info.param.bundle.format) + "_" + info.param.stick; });

//==============================================================================
class GuiroStrokes : public testing::TestWithParam<Bundle>
{
};

// A long stroke speeds up and slows down across a rasp; a short one is a flick.
TEST_P (GuiroStrokes, LongStrokesRaspAndShortOnesFlick)
{
    const auto long74 = clickgen::measureGuiro (mono (renderNote ({ GetParam() }, longGuiro)), rate);
    RecordProperty ("long_teeth_per_second", std::to_string (long74.teethPerSecond));
    RecordProperty ("long_gap_variation", std::to_string (long74.gapVariation));
    RecordProperty ("long_rasp_db", std::to_string (long74.raspLevelDb));
    EXPECT_GE (long74.teethPerSecond, 55.0);
    EXPECT_LE (long74.teethPerSecond, 110.0);
    EXPECT_GE (long74.gapVariation, 0.12);
    EXPECT_LE (long74.raspLevelDb, -6.0);
    EXPECT_GE (long74.raspLevelDb, -20.0);

    const auto short73 = clickgen::measureGuiro (mono (renderNote ({ GetParam() }, shortGuiro)), rate);
    ASSERT_GE (short73.onsets.size(), 2u);
    EXPECT_LE (short73.onsets.back() - short73.onsets.front(), 0.060);
}

// Harder strokes are louder by as much as a player's hand makes them.
TEST_P (GuiroStrokes, VelocityOneHundredTwentyIsTwelveDecibelsAboveForty)
{
    const auto soft = energyDb (mono (renderNote ({ GetParam() }, longGuiro, 40)));
    const auto hard = energyDb (mono (renderNote ({ GetParam() }, longGuiro, 120)));
    RecordProperty ("velocity_range_db", std::to_string (hard - soft));
    EXPECT_GE (hard - soft, 12.0);
}

// Keys on Click: a note plays the ridge under the stick. The same ridge at the same velocity plays
// another take each time, and a fresh instance plays the very same song again.
TEST_P (GuiroStrokes, RepeatedNotesPlayOtherTakesAndRendersRepeat)
{
    juce::MidiMessageSequence sequence;
    for (int i = 0; i < 6; ++i)
    {
        sequence.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.1 + 0.2 * i);
        sequence.addEvent (juce::MidiMessage::noteOff (1, 60), 0.15 + 0.2 * i);
    }

    const Settings click { GetParam(), "Hardwood", "Click" };
    const auto first = render (click, sequence, 1.5);
    const auto again = render (click, sequence, 1.5);
    ASSERT_EQ (first.getNumSamples(), again.getNumSamples());
    for (int i = 0; i < first.getNumSamples(); ++i)
        ASSERT_EQ (first.getSample (0, i), again.getSample (0, i)) << "sample " << i;

    const auto window = (int) (0.03 * rate);
    for (int i = 1; i < 6; ++i)
    {
        const auto previous = (int) ((0.1 + 0.2 * (i - 1)) * rate);
        const auto current = (int) ((0.1 + 0.2 * i) * rate);
        float difference = 0.0f, peak = 0.0f;
        for (int n = 0; n < window; ++n)
        {
            difference = std::max (difference, std::abs (first.getSample (0, current + n) - first.getSample (0, previous + n)));
            peak = std::max (peak, std::abs (first.getSample (0, current + n)));
        }
        EXPECT_GT (difference, 0.05f * peak) << "note " << i << " repeats the take before it";
    }
}

// A held note and the wheel: the rasp sounds while the stick moves and stops with it.
TEST_P (GuiroStrokes, TheRaspStopsWhenTheStickStops)
{
    juce::MidiMessageSequence sequence;
    sequence.addEvent (juce::MidiMessage::controllerEvent (1, 1, 10), 0.0);
    sequence.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.05);
    for (int step = 0; step <= 40; ++step)
        sequence.addEvent (juce::MidiMessage::controllerEvent (1, 1, 10 + 2 * step), 0.1 + 0.02 * step);
    sequence.addEvent (juce::MidiMessage::noteOff (1, 60), 1.9);

    const auto out = mono (render ({ GetParam(), "Hardwood", "Click" }, sequence, 2.0));
    const auto level = [&] (double from, double to)
    { return energyDb (std::vector<float> (out.begin() + (long) (from * rate), out.begin() + (long) (to * rate))) - 10.0 * std::log10 ((to - from) * rate); };

    // The last wheel value comes at 0.9 s; the stick's ramp ends some 50 ms later, its last click
    // some 50 ms after that.
    const auto moving = level (0.3, 0.8);
    const auto resting = level (1.2, 1.8);
    RecordProperty ("moving_db", std::to_string (moving));
    RecordProperty ("resting_db", std::to_string (resting));
    EXPECT_GT (moving, -60.0);
    EXPECT_LT (resting, moving - 80.0);

    // Between the teeth of the moving stick there is rasp, not silence.
    const auto figures = clickgen::measureGuiro (std::vector<float> (out.begin() + (long) (0.3 * rate), out.begin() + (long) (0.8 * rate)), rate);
    EXPECT_GT (figures.raspLevelDb, -35.0);
}

INSTANTIATE_TEST_SUITE_P (Formats, GuiroStrokes, testing::Values (HostTestSupport::vst3Bundle, HostTestSupport::lv2Bundle),
                          [] (const auto& info) { return std::string (info.param.format); });

//==============================================================================
// At the default settings the loudest things a player does (full-velocity strokes of every stick,
// full-velocity notes on a fast wheel) stay below the output limiter: no flattened peaks.
TEST (GuiroLevels, LeaveTheOutputLimiterAloneAtTheDefaults)
{
    juce::MidiMessageSequence sequence;
    sequence.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0.0);
    for (int swing = 0; swing < 4; ++swing)
        for (int step = 0; step <= 16; ++step)
            sequence.addEvent (juce::MidiMessage::controllerEvent (1, 1, swing % 2 == 0 ? 1 + 8 * step : 127 - 8 * step),
                               0.05 + 0.2 * swing + 0.01 * step);
    for (int i = 0; i < 8; ++i)
        sequence.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0.05 + 0.1 * i);
    sequence.addEvent (juce::MidiMessage::noteOff (1, 60), 1.0);

    Settings defaults;
    defaults.defaults = true;
    const auto out = render (defaults, sequence, 2.0);

    float peak = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
    {
        peak = std::max (peak, out.getMagnitude (channel, 0, out.getNumSamples()));
        int run = 1;
        for (int i = 1; i < out.getNumSamples(); ++i)
        {
            const auto v = out.getSample (channel, i);
            run = (v == out.getSample (channel, i - 1) && std::abs (v) > 0.25f) ? run + 1 : 1;
            ASSERT_LT (run, 3) << "flattened at sample " << i;
        }
    }
    RecordProperty ("peak", std::to_string (peak));
    // The master stage's limiter bends from 1.5 dB below full scale, and at the default Compression
    // its output is scaled by 0.8 (and Output Level's gain is 1): below that its curve is untouched.
    EXPECT_LT (peak, 0.84f * 0.8f);
    EXPECT_GT (peak, 0.1f) << "and still plays at a useful level";
}
} // namespace
