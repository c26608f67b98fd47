// Wexla in Debian's Ardour 7, driven headless through its Lua interpreter and session exporter:
// Ardour finds the built bundle, plays a held note and a slow wheel sweep from a MIDI region with
// the parameters set through Ardour, and a session reloaded and saved again plays and holds the same.
#include <cmath>
#include <iostream>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "ArdourScrapeSession.h"
#include "ClickOnsets.h"
#include "SavedWexlaState.h"

namespace
{
constexpr double clickTolerance = 0.004; // seconds: a click strikes up to 3 ms after it starts, and a block of Ardour's engine is 21 ms

const ArdourScrapeSession& scrapeSession (const juce::String& format)
{
    static std::map<juce::String, ArdourScrapeSession> rounds;
    auto found = rounds.find (format);
    if (found == rounds.end())
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        found = rounds.emplace (format, ArdourScrapeSession::run (format, juce::File (WEXLA_ARDOUR_SCRATCH),
                                                                  juce::File (WEXLA_BUNDLE_DIR), juce::File (WEXLA_ARDOUR_SCRIPTS)))
                    .first;
        std::cout << "Ardour round for " << format << ": " << found->second.steps.joinIntoString (", ")
                  << "; all " << juce::String ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0, 1) << " s"
                  << std::endl;
    }
    return found->second;
}

class WexlaInArdour : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (const auto why = ArdourHeadless::whyUnavailable(); why.isNotEmpty())
            GTEST_SKIP() << why;

        session = &scrapeSession (GetParam());
        ASSERT_TRUE (session->failure.isEmpty()) << session->failure;
    }

    const ArdourScrapeSession* session = nullptr;
};

TEST_P (WexlaInArdour, TakesEveryParameterInTheFormatsOwnKind)
{
    // Ardour offers the VST3's parameters as plug-in parameters and the LV2's as plug-in properties.
    const auto expectedKind = juce::String (GetParam()) == "VST3" ? "parameter" : "property";
    std::set<juce::String> set;
    for (const auto& line : session->printed (session->createOutput, "set"))
    {
        ASSERT_EQ (line.size(), 3) << line.joinIntoString ("|");
        EXPECT_EQ (line[1], expectedKind) << line[2];
        set.insert (line[2]);
    }

    std::set<juce::String> wanted;
    for (const auto& entry : ArdourScrapeSession::parameterValues())
        wanted.insert (entry.first);
    EXPECT_EQ (set, wanted) << session->createOutput;
}

juce::String listTimes (const std::vector<double>& times)
{
    juce::StringArray text;
    for (auto t : times)
        text.add (juce::String (t, 4));
    return text.joinIntoString (" ");
}

TEST_P (WexlaInArdour, BothExportsPlayTheNoteAndOneClickPerRidgeBoundary)
{
    const auto expected = session->take.expectedClicks();

    for (const auto* audio : { &session->savedExport, &session->reloadedExport })
    {
        SCOPED_TRACE (audio == &session->savedExport ? "saved session" : "reloaded session");
        ASSERT_EQ (audio->getNumChannels(), 2);
        ASSERT_EQ (audio->getNumSamples(), (int) (session->take.length * session->take.sampleRate));

        const auto onsets = findClickOnsets (*audio, session->take.sampleRate);
        ASSERT_EQ (onsets.size(), expected.size()) << "clicks at " << listTimes (onsets);

        // In order, and each where its note or wheel step puts it, not moved to a block's start.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (onsets[i], expected[i], clickTolerance) << "click " << i;
    }
}

int firstSound (const juce::AudioBuffer<float>& audio)
{
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            if (std::abs (audio.getSample (channel, i)) > 1.0e-6f)
                return i;
    return audio.getNumSamples();
}

TEST_P (WexlaInArdour, ReloadedAndSavedAgainSessionExportsTheSameRender)
{
    const auto& saved = session->savedExport;
    const auto& reloaded = session->reloadedExport;
    ASSERT_EQ (reloaded.getNumChannels(), saved.getNumChannels());
    ASSERT_EQ (reloaded.getNumSamples(), saved.getNumSamples());

    // Ardour 7.3 now and then plays a VST3 track 16 samples early in an export, whatever the
    // session; the renders are compared lined up by their first sound, which may move by 1 ms.
    const auto shift = firstSound (reloaded) - firstSound (saved);
    EXPECT_LE (std::abs (shift), (int) (0.001 * session->take.sampleRate)) << "samples between the renders";
    if (shift != 0)
        std::cout << "the reloaded session's render starts " << shift << " samples after the saved one's" << std::endl;

    auto peak = 0.0f;
    auto difference = 0.0f;
    for (int channel = 0; channel < saved.getNumChannels(); ++channel)
        for (int i = std::max (0, -shift); i < std::min (saved.getNumSamples(), saved.getNumSamples() - shift); ++i)
        {
            peak = std::max (peak, std::abs (saved.getSample (channel, i)));
            difference = std::max (difference, std::abs (saved.getSample (channel, i) - reloaded.getSample (channel, i + shift)));
        }

    ASSERT_GT (peak, 0.01f) << "the export is silent";
    EXPECT_LE (difference, peak * 1.0e-4f) << "the reloaded session sounds different";
}

TEST_P (WexlaInArdour, ReloadedSessionRestoresTheParameters)
{
    // The state Ardour saves again after reloading is the one the plug-in restored from our blob.
    juce::String whyNot;
    const auto restored = SavedWexlaState::read (session->sessionFolder.getChildFile (juce::String (ArdourScrapeSession::reloadedSnapshot) + ".ardour"), whyNot);
    ASSERT_TRUE (restored.has_value()) << whyNot;

    const auto& wanted = ArdourScrapeSession::parameterValues();
    const char* order[] = { "Compression", "Room Level", "Output Level", "Hold Note" };
    for (size_t i = 0; i < restored->size(); ++i)
        EXPECT_NEAR ((*restored)[i], wanted.at (order[i]), 1.0e-6) << order[i];

    // Ardour reads the VST3's parameters back from the plug-in itself.
    if (juce::String (GetParam()) == "VST3")
    {
        const auto reported = session->printed (session->reloadOutput, "parameter");
        int matched = 0;
        for (const auto& line : reported)
            if (wanted.count (line[1]) != 0)
            {
                EXPECT_NEAR (line[2].getDoubleValue(), wanted.at (line[1]), 1.0e-6) << line[1];
                ++matched;
            }
        EXPECT_EQ (matched, (int) wanted.size()) << session->reloadOutput;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, WexlaInArdour, testing::Values ("VST3", "LV2"),
                          [] (const auto& info) { return std::string (info.param); });
} // namespace
