// The real VST3 editor played as a user plays it: the host tool presses, drags and types on its window
// with real pointer and key events while the plug-in plays in real time, and every click that comes
// out is told by its ridge.
#include <algorithm>
#include <cmath>
#include <iostream>

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "DecodedClickBank.h"
#include "HostTestSupport.h"
#include "PluginState.h"
#include "editor/RidgeMap.h"
#include "engine/Parameters.h"
#include "plugin/StateFormat.h"

namespace
{
constexpr double rate = 44100.0; // the clicks' own rate: no resampling between them and the output
constexpr int maxLag = DecodedClickBank::maxRub; // a click strikes up to this long after it starts
// The drags below cross a ridge every 180 ms, but a machine that falls behind may deliver two pointer
// moves at once, whose clicks then come some 25 ms apart: a click's onset is looked for no sooner
// than this after the one before (a click's own tail never stands out as a strike).
constexpr double shortestGap = 0.02;
constexpr int ridgeMilliseconds = 180;

using Script = std::vector<juce::String>;

Script operator+ (Script a, const Script& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

juce::String at (juce::Point<float> point)
{
    return juce::String (point.x, 2) + "," + juce::String (point.y, 2);
}

juce::String overRidge (int ridge)
{
    return at (wexla::RidgeMap::pointOverRidge (ridge));
}

// The middles of the help button and of the Hold Note switch, and a point on the help text.
const juce::String helpButton = "32,299";
const juce::String holdNoteSwitch = "584,287";
const juce::String helpText = "120,265";

Script click (const juce::String& point)
{
    return { "--press", point, "--wait", "150", "--release", "--wait", "300" };
}

Script key (const char* name)
{
    return { "--key", name, "--wait", "300" };
}

// Pressed over one ridge and dragged from ridge to ridge to another, one ridge every ridgeMilliseconds.
Script drag (int from, int to)
{
    Script script { "--press", overRidge (from), "--wait", "300" };
    for (auto ridge = from; ridge != to;)
    {
        ridge += to > from ? 1 : -1;
        script = script + Script { "--move", overRidge (ridge) + "," + juce::String (ridgeMilliseconds) };
    }
    return script + Script { "--wait", "100", "--release", "--wait", "300" };
}

std::vector<int> ridges (int from, int to)
{
    std::vector<int> result;
    for (auto ridge = from;; ridge += to > from ? 1 : -1)
    {
        result.push_back (ridge);
        if (ridge == to)
            return result;
    }
}

struct Heard
{
    int ridge;
    double seconds;
    double similarity;
    double strikeSimilarity;   // over the click's rub, strike and first ring alone
    bool underTheRasp = false; // found by comparing the whole gap around it with the bank, not by its onset
};

std::ostream& operator<< (std::ostream& os, const Heard& heard)
{
    return os << "ridge " << heard.ridge << " at " << heard.seconds << " s (" << heard.similarity << ", strike "
              << heard.strikeSimilarity << (heard.underTheRasp ? ", under the rasp" : "") << ")";
}

// How long a click's rub, strike and first ring last: what sounds later (the stick's rasp as the
// pointer's last moves arrive at once, the next click) is left out of how like its click it is.
const int strikeFrames = (int) std::lround (0.0116 * rate);

Heard heardAt (const std::vector<float>& mono, int from, const DecodedClickBank::Match& match, bool underTheRasp)
{
    const auto& bank = DecodedClickBank::shared();
    return { match.id.slot - 1, (from + match.lag) / rate, match.similarity,
             bank.similarityOver (mono.data() + from, match, strikeFrames), underTheRasp };
}

// A click struck while the stick's rasp sounds as loud as its strike has no onset that stands out:
// where two heard clicks lie further apart than 1.5 times the take's middle spacing, every offset
// between them (but the shortest gap at each end) is compared with the bank, and the best match is
// a click if it is as like one as a click under the rasp can be.
void addClicksUnderTheRasp (const std::vector<float>& mono, std::vector<Heard>& heard)
{
    constexpr double likeAClick = 0.8;
    if (heard.size() < 3)
        return;

    std::vector<double> spacings;
    for (size_t i = 1; i < heard.size(); ++i)
        spacings.push_back (heard[i].seconds - heard[i - 1].seconds);
    std::nth_element (spacings.begin(), spacings.begin() + (long) spacings.size() / 2, spacings.end());
    const auto usual = spacings[spacings.size() / 2];

    for (size_t i = 1; i < heard.size(); ++i)
    {
        if (heard[i].seconds - heard[i - 1].seconds <= 1.5 * usual)
            continue;

        Heard best { -1, 0.0, likeAClick, 0.0, true };
        const auto from = (int) std::lround ((heard[i - 1].seconds + shortestGap) * rate);
        const auto to = (int) std::lround ((heard[i].seconds - shortestGap) * rate);
        for (auto start = from; start < to; start += maxLag + 1)
        {
            const auto match = DecodedClickBank::shared().identify (mono.data() + start, maxLag);
            if (match.similarity > best.similarity)
                best = heardAt (mono, start, match, true);
        }

        // The gaps on both sides are compared again after it.
        if (best.ridge >= 0)
            heard.insert (heard.begin() + (long) i--, best);
    }
}

// Every click of a take, in order: each onset, told by the archive's clicks, and the clicks that the
// rasp hid.
std::vector<Heard> clicksIn (const juce::AudioBuffer<float>& take)
{
    const auto mono = DecodedClickBank::monoToIdentify (take, maxLag);
    const auto gap = (int) std::lround (shortestGap * rate);
    std::vector<Heard> heard;
    auto onset = DecodedClickBank::onsetFrom (mono, 0);
    while (onset >= 0 && onset < take.getNumSamples())
    {
        // The onset shows a few samples after the click starts.
        const auto from = std::max (0, onset + DecodedClickBank::strikeLead - maxLag);
        const auto match = DecodedClickBank::shared().identify (mono.data() + from, maxLag);
        // The rasp of the stick moving between two ridges, with no click in it, is like none of them:
        // the next click may follow it closely.
        if (match.similarity < 0.3)
        {
            onset = DecodedClickBank::onsetFrom (mono, onset + DecodedClickBank::strikeLead + 1);
            continue;
        }
        heard.push_back (heardAt (mono, from, match, false));
        onset = DecodedClickBank::onsetFrom (mono, onset + gap);
    }
    addClicksUnderTheRasp (mono, heard);
    return heard;
}

struct WindowCase
{
    const char* name;
    int zoomPercent;
    Script script;
    std::vector<int> ridges; // every click heard, in order
    bool holdNoteAfter;      // Hold Note at the end
};

void PrintTo (const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

const WindowCase windowCases[] {
    { "dragUpTheRidges", 100, drag (8, 20), ridges (8, 20), false },
    { "dragDownTheRidgesAtZoom150", 150, drag (27, 17), ridges (27, 17), false },
    { "clickOnTheBody", 100, click (overRidge (3)), { 3 }, false },
    { "clickOnTheBodyAtZoom200", 200, click (overRidge (30)), { 30 }, false },
    { "helpButtonAndItsText", 100, click (helpButton) + click (helpText), {}, false },
    { "holdNoteSwitch", 100, click (holdNoteSwitch), {}, true },
    // The stick, put on ridge 10 by a click, plays under Hold Note only.
    { "spaceTurnsHoldNoteOnForTheArrows", 100, click (overRidge (10)) + key ("space") + key ("right") + key ("left"), { 10, 11, 10 }, true },
    { "spaceTwiceTurnsItOffAgain", 100, click (overRidge (10)) + key ("space") + key ("space") + key ("right"), { 10 }, false },
};

class PlayWindow : public testing::TestWithParam<WindowCase>
{
};

TEST_P (PlayWindow, PlaysTheClicksOfTheRidgesUnderThePointerAndTheKeys)
{
    const auto& c = GetParam();
    const juce::TemporaryFile wav (".wav"), state (".state");

    juce::StringArray arguments { "play-window", HostTestSupport::vst3Bundle.path, "--out", wav.getFile().getFullPathName(),
                                  "--state-out", state.getFile().getFullPathName(), "--zoom", juce::String (c.zoomPercent),
                                  "--rate", juce::String (rate),
                                  // Dry and quiet, so that every click comes out as recorded.
                                  "--param", "Room Level=0", "--param", "Compression=0", "--param", "Output Level=0.1",
                                  "--wait", "200" };
    for (const auto& argument : c.script)
        arguments.add (argument);

    const auto run = HostTestSupport::runToolUnderXvfb (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    if (run.standardError.isNotEmpty())
        std::cout << run.standardError;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.getFile().createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> take (2, (int) reader->lengthInSamples);
    reader->read (&take, 0, take.getNumSamples(), 0, true, true);

    const auto heard = clicksIn (take);
    std::vector<int> heardRidges;
    for (const auto& click : heard)
        heardRidges.push_back (click.ridge);
    EXPECT_EQ (heardRidges, c.ridges) << testing::PrintToString (heard);
    // The rasp sounding with a click makes it less like the bank's.
    for (const auto& click : heard)
        EXPECT_GT (click.strikeSimilarity, click.underTheRasp ? 0.8 : 0.9) << click;

    const auto own = PluginState::ownState (PluginState::readFile (state.getFile()), "VST3");
    ASSERT_TRUE (own.has_value());
    const auto contents = wexla::StateFormat::read (own->getData(), (int) own->getSize());
    ASSERT_TRUE (contents.has_value());
    EXPECT_EQ (contents->values[wexla::holdNoteParameter] > 0.5f, c.holdNoteAfter) << "Hold Note at the end";
}

INSTANTIATE_TEST_SUITE_P (Cases, PlayWindow, testing::ValuesIn (windowCases), [] (const auto& info) { return std::string (info.param.name); });
} // namespace
