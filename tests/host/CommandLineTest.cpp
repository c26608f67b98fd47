/*
 * Tests of CommandLine::parse, which turns a list of words into a HostCommand. They check a full
 * render command option by option, the defaults, which differ by command, and a window script
 * whose actions keep their order and which WindowScript turns into timed pointer and key events. A
 * table of bad argument lists follows: each list must make parse throw UsageError with a message
 * that contains a given phrase. The words helper builds the juce::StringArray that parse takes out
 * of string literals.
 */
#include <gtest/gtest.h>

#include "CommandLine.h"
#include "HostError.h"

namespace
{
// Keeps the words in the order given, as a command line would arrive.
juce::StringArray words (const std::vector<const char*>& list)
{
    juce::StringArray result;
    for (const auto* word : list)
        result.add (word);
    return result;
}

TEST (CommandLineParse, ReadsAFullRenderCommand)
{
    // Two --param options accumulate in order as NAME=VALUE pairs; the name may be a parameter's
    // name or a number, and the value stays a string.
    const auto command = CommandLine::parse (words ({ "render", "b/Wexla.vst3", "--gesture", "sweep", "--out", "o.wav",
                                                      "--rate", "48000", "--block", "64", "--seconds", "2.5", "--bits", "32",
                                                      "--param", "Hold Note=1", "--param", "2=0.7", "--state-in", "s.in",
                                                      "--state-out", "s.out", "--quiet" }));

    EXPECT_EQ (command.kind, HostCommand::Kind::render);
    EXPECT_EQ (command.bundle.getFileName(), "Wexla.vst3");
    EXPECT_EQ (command.gesture, "sweep");
    EXPECT_EQ (command.out.getFileName(), "o.wav");
    EXPECT_EQ (command.sampleRate, 48000.0);
    EXPECT_EQ (command.blockSize, 64);
    EXPECT_EQ (command.seconds, 2.5);
    EXPECT_EQ (command.bits, 32);
    ASSERT_EQ (command.parameters.size(), 2u);
    EXPECT_EQ (command.parameters[0].first, "Hold Note");
    EXPECT_EQ (command.parameters[0].second, "1");
    EXPECT_EQ (command.parameters[1].first, "2");
    EXPECT_EQ (command.stateIn.getFileName(), "s.in");
    EXPECT_EQ (command.stateOut.getFileName(), "s.out");
    EXPECT_TRUE (command.quiet);
}

TEST (CommandLineParse, FillsInDefaults)
{
    // Only --midi and --out are given, so every other render setting falls back to its default.
    const auto command = CommandLine::parse (words ({ "render", "Wexla.lv2", "--midi", "take.mid", "--out", "o.wav" }));
    EXPECT_EQ (command.midiFile.getFileName(), "take.mid");
    EXPECT_EQ (command.sampleRate, 44100.0);
    EXPECT_EQ (command.blockSize, 512);
    // Zero only marks --seconds as absent: the table below rejects an explicit "--seconds 0".
    EXPECT_EQ (command.seconds, 0.0);
    EXPECT_EQ (command.bits, 24);
    EXPECT_FALSE (command.quiet);

    EXPECT_EQ (CommandLine::parse (words ({ "--help" })).kind, HostCommand::Kind::help);
    // A shot waits 500 ms when --wait is not given.
    EXPECT_EQ (CommandLine::parse (words ({ "shot", "W.vst3", "--out", "w.png" })).waitMilliseconds, 500);
}

// The window's actions keep their order; the window's options and the audio device's defaults apply.
TEST (CommandLineParse, ReadsAWindowScriptInOrder)
{
    const auto command = CommandLine::parse (words ({ "play-window", "W.vst3", "--out", "t.wav", "--zoom", "150", "--host-scale", "1.5",
                                                      "--wait", "200", "--press", "10,20.5", "--move", "30,40,500", "--move", "31,41",
                                                      "--release", "--key", "space" }));

    EXPECT_EQ (command.kind, HostCommand::Kind::playWindow);
    EXPECT_EQ (command.window.zoomPercent, 150);
    EXPECT_EQ (command.window.hostScale, 1.5);
    // play-window's defaults differ from render's 44100 Hz and 512 samples.
    EXPECT_EQ (command.sampleRate, 48000.0);
    EXPECT_EQ (command.blockSize, 256);

    using Kind = WindowAction::Kind;
    // wait, press, move, move, release, key: one action per option, in command-line order.
    ASSERT_EQ (command.windowActions.size(), 6u);
    const auto& a = command.windowActions;
    EXPECT_EQ (a[0].kind, Kind::wait);
    EXPECT_EQ (a[0].milliseconds, 200);
    EXPECT_EQ (a[1].kind, Kind::press);
    EXPECT_EQ (a[1].point, juce::Point<float> (10.0f, 20.5f));
    EXPECT_EQ (a[2].kind, Kind::move);
    EXPECT_EQ (a[2].milliseconds, 500);
    // A --move without a third number takes no time.
    EXPECT_EQ (a[3].milliseconds, 0);
    EXPECT_EQ (a[4].kind, Kind::release);
    EXPECT_EQ (a[5].kind, Kind::key);
    EXPECT_EQ (a[5].key, "space");

    // A drag's steps lie along its line, one every 10 ms, the last on its point.
    const auto events = WindowScript::schedule (command.windowActions);
    // The wait makes no event: the press at 0.2 s, 50 steps of the 500 ms drag, the instant move,
    // then the release and the key.
    ASSERT_EQ (events.size(), 1u + 50u + 1u + 2u);
    // The first step comes 10 ms after the press and lies 1/50 of the way from (10, 20.5) to (30,
    // 40): 10 + 20/50 = 10.4 and 20.5 + 19.5/50 = 20.89.
    EXPECT_NEAR (events[1].seconds, 0.21, 1.0e-9);
    EXPECT_LT (events[1].point.getDistanceFrom ({ 10.4f, 20.89f }), 1.0e-4f);
    EXPECT_NEAR (events[50].seconds, 0.7, 1.0e-9);
    EXPECT_EQ (events[50].point, juce::Point<float> (30.0f, 40.0f));
    EXPECT_EQ (events[51].point, juce::Point<float> (31.0f, 41.0f));
    EXPECT_EQ (events[52].point, juce::Point<float> (31.0f, 41.0f)) << "the release, where the pointer is";
    // The 0.2 s wait plus the 0.5 s drag; the other actions take no time.
    EXPECT_NEAR (WindowScript::lengthInSeconds (command.windowActions), 0.7, 1.0e-9);
}

// A list of words that parse must refuse, and a phrase that its message must contain.
struct BadArguments
{
    std::vector<const char*> arguments;
    const char* complaint;
};

class CommandLineRejects : public testing::TestWithParam<BadArguments>
{
};

TEST_P (CommandLineRejects, WithAMessageThatSaysWhy)
{
    try
    {
        // Returning normally reaches FAIL; an exception other than UsageError is not caught and
        // fails the test as well.
        CommandLine::parse (words (GetParam().arguments));
        FAIL() << "accepted";
    }
    catch (const UsageError& error)
    {
        EXPECT_TRUE (juce::String (error.what()).contains (GetParam().complaint)) << error.what();
    }
}

// A few cases need a note: "--rate 1000" is rejected for its range and "--block 2.5" for not being
// whole. A --param needs both a name and a value. shot rejects --press, since window actions
// belong to play-window. x = 638 is rejected for the 638 x 336 window, so a point must lie below
// its width. Every --press must be released, and only once.
INSTANTIATE_TEST_SUITE_P (
    Cases, CommandLineRejects,
    testing::Values (BadArguments { {}, "no command" },
                     BadArguments { { "play", "W.vst3" }, "unknown command \"play\"" },
                     BadArguments { { "info" }, "needs a plug-in bundle" },
                     BadArguments { { "info", "a.vst3", "b.vst3" }, "unexpected argument \"b.vst3\"" },
                     BadArguments { { "info", "a.vst3", "--out", "x" }, "unknown option --out" },
                     BadArguments { { "render", "W.vst3", "--out", "o.wav" }, "--midi FILE or --gesture NAME" },
                     BadArguments { { "render", "W.vst3", "--midi", "m.mid", "--gesture", "sweep", "--out", "o.wav" }, "not both" },
                     BadArguments { { "render", "W.vst3", "--gesture", "wobble", "--out", "o.wav" }, "unknown gesture \"wobble\"" },
                     BadArguments { { "render", "W.vst3", "--gesture", "sweep" }, "missing --out" },
                     BadArguments { { "render", "W.vst3", "--gesture", "sweep", "--out" }, "--out needs a value" },
                     BadArguments { { "render", "W.vst3", "--gesture", "sweep", "--out", "o.wav", "--rate", "fast" }, "needs a number" },
                     BadArguments { { "render", "W.vst3", "--gesture", "sweep", "--out", "o.wav", "--rate", "1000" }, "--rate must lie" },
                     BadArguments { { "render", "W.vst3", "--gesture", "sweep", "--out", "o.wav", "--block", "0" }, "--block must lie" },
                     BadArguments { { "render", "W.vst3", "--gesture", "sweep", "--out", "o.wav", "--block", "2.5" }, "whole number" },
                     BadArguments { { "render", "W.vst3", "--gesture", "sweep", "--out", "o.wav", "--seconds", "0" }, "--seconds must be" },
                     BadArguments { { "render", "W.vst3", "--gesture", "sweep", "--out", "o.wav", "--bits", "20" }, "--bits must be" },
                     BadArguments { { "render", "W.vst3", "--gesture", "sweep", "--out", "o.wav", "--param", "Hold Note" }, "NAME=VALUE" },
                     BadArguments { { "render", "W.vst3", "--gesture", "sweep", "--out", "o.wav", "--param", "=1" }, "NAME=VALUE" },
                     BadArguments { { "render", "W.vst3", "--gesture", "sweep", "--out", "o.wav", "--param", "Hold Note=" }, "NAME=VALUE" },
                     BadArguments { { "shot", "W.vst3", "--out", "w.png", "--wait", "-5" }, "--wait must lie" },
                     BadArguments { { "midi", "--out", "g.mid" }, "midi needs --gesture" },
                     BadArguments { { "shot", "W.vst3", "--out", "w.png", "--zoom", "120" }, "--zoom takes 100, 125" },
                     BadArguments { { "shot", "W.vst3", "--out", "w.png", "--host-scale", "8" }, "--host-scale must lie" },
                     BadArguments { { "shot", "W.vst3", "--out", "w.png", "--press", "1,1" }, "unknown option --press" },
                     BadArguments { { "play-window", "W.vst3", "--out", "t.wav" }, "needs something to do" },
                     BadArguments { { "play-window", "W.vst3", "--out", "t.wav", "--press", "1" }, "--press needs X,Y" },
                     BadArguments { { "play-window", "W.vst3", "--out", "t.wav", "--press", "1,2,3" }, "--press needs X,Y" },
                     BadArguments { { "play-window", "W.vst3", "--out", "t.wav", "--press", "638,10", "--release" }, "a point of the 638 x 336 window" },
                     BadArguments { { "play-window", "W.vst3", "--out", "t.wav", "--move", "10,10,-1" }, "--move takes between 0 and" },
                     BadArguments { { "play-window", "W.vst3", "--out", "t.wav", "--key", "up" }, "--key takes left, right, space" },
                     BadArguments { { "play-window", "W.vst3", "--out", "t.wav", "--release" }, "--release without a --press" },
                     BadArguments { { "play-window", "W.vst3", "--out", "t.wav", "--press", "1,1", "--press", "2,2" }, "already down" },
                     BadArguments { { "play-window", "W.vst3", "--out", "t.wav", "--press", "1,1" }, "still down at the end" }));
} // namespace
