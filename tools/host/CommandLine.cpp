/*
 * Turns the tool's argument list into a HostCommand, or throws UsageError with a message naming
 * the argument at fault. parse reads the first word as the command; it returns at once for help
 * and hands everything after the word to BenchCommandLine for bench. For the other commands it
 * walks the arguments once. It accepts only the options that allowedOptions lists for that
 * command, treats a few of them as bare flags, lets applyOption consume the next argument as the
 * value of the rest, and takes one bare argument as the bundle. checkComplete then enforces the
 * combinations that cannot be judged one option at a time, and usage holds the matching help text.
 */
#include "CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "BenchCommandLine.h"
#include "Gesture.h"
#include "HostError.h"
#include "WavFileWriter.h"

namespace CommandLine
{
namespace
{
// Inclusive bounds used by the option parsers: the sample rate in Hz, the block size in samples,
// the render length in seconds, waits in milliseconds and the host's scale factor.
constexpr double lowestRate = 8000.0;
constexpr double highestRate = 384000.0;
constexpr int largestBlock = 65536;
constexpr double longestRender = 600.0;
constexpr int longestWait = 60000;
constexpr double lowestHostScale = 0.5;
constexpr double highestHostScale = 4.0;
} // namespace

// The whole text must be one number for strtod: "12abc" stops early and is refused, as are an
// empty text, infinities and NaN. The option's name only goes into the message.
double parseNumber (const juce::String& option, const juce::String& text)
{
    const auto utf8 = text.toStdString();
    char* end = nullptr;
    const auto value = std::strtod (utf8.c_str(), &end);
    if (utf8.empty() || end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        throw UsageError (option + " needs a number, not \"" + text + "\"");

    return value;
}

int parseWholeNumber (const juce::String& option, const juce::String& text)
{
    const auto value = parseNumber (option, text);
    // 2.5 is refused and "1e3" passes as 1000; the 1e9 bound keeps the value within int range
    // before the cast.
    if (value != std::floor (value) || std::abs (value) > 1.0e9)
        throw UsageError (option + " needs a whole number, not \"" + text + "\"");

    return (int) value;
}

juce::File fileArgument (const juce::String& text)
{
    // Relative paths are resolved from the current working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (text);
}

double parseRate (const juce::String& text)
{
    const auto rate = parseNumber ("--rate", text);
    // Both bounds are allowed, so 8000 and 384000 pass.
    if (rate < lowestRate || rate > highestRate)
        throw UsageError ("--rate must lie between 8000 and 384000");

    return rate;
}

int parseBlockSize (const juce::String& option, const juce::String& text)
{
    const auto blockSize = parseWholeNumber (option, text);
    if (blockSize < 1 || blockSize > largestBlock)
        throw UsageError (option + " must lie between 1 and " + juce::String (largestBlock));

    return blockSize;
}

namespace
{
// A tempo as hosts give it: any positive number of beats per minute up to this (the plug-in decides
// what it makes of one it cannot play).
constexpr double fastestTempo = 10000.0;
constexpr double longestSongQuarters = 1.0e6;

double parseTempo (const juce::String& option, const juce::String& text)
{
    const auto bpm = parseNumber (option, text);
    // 0 BPM is accepted; only negative values and values above fastestTempo are refused.
    if (bpm < 0.0 || bpm > fastestTempo)
        throw UsageError (option + " takes a tempo from 0 to " + juce::String (fastestTempo) + " BPM");

    return bpm;
}

HostCommand::Kind parseKind (const juce::String& word)
{
    // Built once. Lookup is an exact, case-sensitive match, and three spellings lead to help.
    static const std::map<juce::String, HostCommand::Kind> kinds {
        { "info", HostCommand::Kind::info },
        { "render", HostCommand::Kind::render },
        { "shot", HostCommand::Kind::shot },
        { "midi", HostCommand::Kind::midi },
        { "midnam", HostCommand::Kind::midnam },
        { "bench", HostCommand::Kind::bench },
        { "play-window", HostCommand::Kind::playWindow },
        { "help", HostCommand::Kind::help },
        { "--help", HostCommand::Kind::help },
        { "-h", HostCommand::Kind::help },
    };

    const auto found = kinds.find (word);
    if (found == kinds.end())
        throw UsageError ("unknown command \"" + word + "\"");

    return found->second;
}

// Lists the long options each command accepts, which parse checks before reading any value. help
// and bench get an empty set, since parse returns for them before the loop. --wait is listed for
// both shot and play-window, but applyOption handles it differently for each.
std::set<juce::String> allowedOptions (HostCommand::Kind kind)
{
    switch (kind)
    {
        case HostCommand::Kind::render:
            return { "--midi", "--gesture", "--out", "--rate", "--block", "--seconds", "--bits",
                     "--param", "--preset", "--state-in", "--state-out", "--quiet", "--waveform",
                     "--tempo", "--tempo-change", "--meter", "--position", "--playing" };
        case HostCommand::Kind::shot:
            return { "--out", "--wait", "--param", "--preset", "--state-in", "--zoom", "--host-scale" };
        case HostCommand::Kind::playWindow:
            return { "--out", "--rate", "--block", "--bits", "--param", "--preset", "--state-in", "--state-out", "--zoom", "--host-scale",
                     "--press", "--move", "--release", "--key", "--wait" };
        case HostCommand::Kind::midi:
            return { "--gesture", "--out" };
        case HostCommand::Kind::midnam:
            return { "--out" };
        case HostCommand::Kind::info:
            return { "--param", "--preset", "--state-in" };
        case HostCommand::Kind::help:
        case HostCommand::Kind::bench:
            break;
    }

    return {};
}

// These commands need exactly one bare argument, the plug-in bundle; for the others, any bare
// argument is an error.
bool takesBundle (HostCommand::Kind kind)
{
    return kind == HostCommand::Kind::info || kind == HostCommand::Kind::render || kind == HostCommand::Kind::shot
        || kind == HostCommand::Kind::playWindow;
}

// A point of the 638 × 336 design as X,Y; with withDuration, X,Y,MS (MS optional, 0 by default).
juce::Point<float> parsePoint (const juce::String& option, const juce::String& text, int* milliseconds = nullptr)
{
    // Splits on commas with no quote characters, so "10,20" gives two parts and "10,20,300" gives
    // three.
    const auto parts = juce::StringArray::fromTokens (text, ",", "");
    // A third part is allowed only when the caller asks for a duration.
    const auto maxParts = milliseconds != nullptr ? 3 : 2;
    if (parts.size() < 2 || parts.size() > maxParts)
        throw UsageError (option + " needs X,Y" + (milliseconds != nullptr ? "[,MS]" : "") + ", not \"" + text + "\"");

    const juce::Point<float> point ((float) parseNumber (option, parts[0].trim()), (float) parseNumber (option, parts[1].trim()));
    // Each coordinate must lie in [0, width) or [0, height) of the design, so a point on the right
    // or bottom edge is refused.
    if (point.x < 0.0f || point.y < 0.0f || point.x >= (float) WindowScript::designWidth || point.y >= (float) WindowScript::designHeight)
        throw UsageError (option + " needs a point of the " + juce::String (WindowScript::designWidth) + " x "
                          + juce::String (WindowScript::designHeight) + " window, not \"" + text + "\"");

    if (milliseconds != nullptr)
    {
        *milliseconds = parts.size() == 3 ? parseWholeNumber (option, parts[2].trim()) : 0;
        if (*milliseconds < 0 || *milliseconds > longestWait)
            throw UsageError (option + " takes between 0 and " + juce::String (longestWait) + " ms");
    }

    return point;
}

// Builds one step of the window script and appends it, so the steps keep the order in which the
// options came. --release carries no value.
void addWindowAction (HostCommand& command, const juce::String& option, const juce::String& value)
{
    WindowAction action;

    if (option == "--press")
    {
        action.kind = WindowAction::Kind::press;
        action.point = parsePoint (option, value);
    }
    else if (option == "--move")
    {
        action.kind = WindowAction::Kind::move;
        action.point = parsePoint (option, value, &action.milliseconds);
    }
    else if (option == "--release")
    {
        action.kind = WindowAction::Kind::release;
    }
    else if (option == "--key")
    {
        // The key name must match one of keyNames exactly; the error message quotes that list.
        if (! WindowScript::keyNames().contains (value))
            throw UsageError ("--key takes " + WindowScript::keyNames().joinIntoString (", ") + ", not \"" + value + "\"");
        action.kind = WindowAction::Kind::key;
        action.key = value;
    }
    else if (option == "--wait")
    {
        action.kind = WindowAction::Kind::wait;
        action.milliseconds = parseWholeNumber (option, value);
        if (action.milliseconds < 0 || action.milliseconds > longestWait)
            throw UsageError ("--wait must lie between 0 and " + juce::String (longestWait) + " ms");
    }

    command.windowActions.push_back (action);
}

// The button must go down before it goes up, and be up again at the end, so that the tool never
// leaves the display's pointer held.
void checkWindowScript (const std::vector<WindowAction>& actions)
{
    // A script of press, move, release passes. Press, press, or a release first, throws at the
    // step at fault; press, move throws after the loop.
    if (actions.empty())
        throw UsageError ("play-window needs something to do (--press, --move, --release, --key, --wait)");

    bool down = false;
    for (const auto& action : actions)
    {
        if (action.kind == WindowAction::Kind::press && down)
            throw UsageError ("--press while the button is already down (--release it first)");
        if (action.kind == WindowAction::Kind::release && ! down)
            throw UsageError ("--release without a --press before it");

        if (action.kind == WindowAction::Kind::press)
            down = true;
        else if (action.kind == WindowAction::Kind::release)
            down = false;
    }

    if (down)
        throw UsageError ("the button is still down at the end: finish with --release");
}

// Stores one option's value in the command. parse has already checked that the option is allowed
// and that a value follows it.
void applyOption (HostCommand& command, const juce::String& option, const juce::String& value)
{
    // Checked first so that on play-window --wait becomes a timed step of the script; on shot it
    // reaches the later branch and sets waitMilliseconds instead.
    if (command.kind == HostCommand::Kind::playWindow
        && (option == "--press" || option == "--move" || option == "--key" || option == "--wait"))
        addWindowAction (command, option, value);
    else if (option == "--midi")
        command.midiFile = fileArgument (value);
    else if (option == "--gesture")
        command.gesture = value;
    else if (option == "--out")
        command.out = fileArgument (value);
    else if (option == "--state-in")
        command.stateIn = fileArgument (value);
    else if (option == "--state-out")
        command.stateOut = fileArgument (value);
    else if (option == "--waveform")
        command.waveform = fileArgument (value);
    else if (option == "--rate")
        command.sampleRate = parseRate (value);
    else if (option == "--block")
        command.blockSize = parseBlockSize (option, value);
    else if (option == "--seconds")
    {
        command.seconds = parseNumber (option, value);
        // 0 and negative lengths are refused, as is anything above longestRender.
        if (command.seconds <= 0.0 || command.seconds > longestRender)
            throw UsageError ("--seconds must be above 0 and at most " + juce::String (longestRender));
    }
    else if (option == "--bits")
    {
        command.bits = parseWholeNumber (option, value);
        if (! WavFileWriter::isSupportedBitDepth (command.bits))
            throw UsageError ("--bits must be 16, 24 or 32 (float)");
    }
    else if (option == "--wait")
    {
        command.waitMilliseconds = parseWholeNumber (option, value);
        if (command.waitMilliseconds < 0 || command.waitMilliseconds > longestWait)
            throw UsageError ("--wait must lie between 0 and " + juce::String (longestWait) + " ms");
    }
    else if (option == "--zoom")
    {
        command.window.zoomPercent = parseWholeNumber (option, value);
        // Only these five percentages are accepted, the same ones the usage text lists.
        if (! juce::Array<int> { 100, 125, 150, 175, 200 }.contains (command.window.zoomPercent))
            throw UsageError ("--zoom takes 100, 125, 150, 175 or 200 (percent)");
    }
    else if (option == "--host-scale")
    {
        command.window.hostScale = parseNumber (option, value);
        if (command.window.hostScale < lowestHostScale || command.window.hostScale > highestHostScale)
            throw UsageError ("--host-scale must lie between " + juce::String (lowestHostScale) + " and " + juce::String (highestHostScale));
    }
    else if (option == "--tempo")
    {
        // given records that some song-position option was used; hasTempo records that a fixed
        // tempo was among them.
        command.song.given = command.song.hasTempo = true;
        command.song.bpm = parseTempo (option, value);
    }
    else if (option == "--tempo-change")
    {
        // Splits at the first '='. Both -1 (no '=') and 0 (nothing before it) are refused, and
        // "30=140" gives a change to 140 BPM at 30 s. Repeated changes accumulate in the order
        // given.
        const auto separator = value.indexOfChar ('=');
        if (separator <= 0)
            throw UsageError ("--tempo-change needs SECONDS=BPM, not \"" + value + "\"");

        const auto seconds = parseNumber (option, value.substring (0, separator));
        if (seconds < 0.0)
            throw UsageError ("--tempo-change needs a time of 0 seconds or later");

        command.song.given = true;
        command.song.tempoChanges.emplace_back (seconds, parseTempo (option, value.substring (separator + 1)));
    }
    else if (option == "--meter")
    {
        // "3/4" gives numerator 3 and denominator 4; both halves must be whole numbers.
        const auto separator = value.indexOfChar ('/');
        if (separator <= 0)
            throw UsageError ("--meter needs BEATS/UNIT, as 3/4, not \"" + value + "\"");

        command.song.given = command.song.hasTimeSignature = true;
        command.song.numerator = parseWholeNumber (option, value.substring (0, separator));
        command.song.denominator = parseWholeNumber (option, value.substring (separator + 1));
    }
    else if (option == "--position")
    {
        command.song.given = true;
        // Counted in quarter notes; the bound keeps the position within a million of 0 either way.
        command.song.startPpq = parseNumber (option, value);
        if (std::abs (command.song.startPpq) > longestSongQuarters)
            throw UsageError ("--position must lie within " + juce::String (longestSongQuarters) + " quarter notes of 0");
    }
    else if (option == "--preset")
    {
        // A name made only of spaces is refused, and the stored name is trimmed.
        if (value.trim().isEmpty())
            throw UsageError ("--preset needs the name of one of the plug-in's presets");
        command.preset = value.trim();
    }
    else if (option == "--param")
    {
        // Splits at the last '=' so that a name may itself contain one: "a=b=0.5" gives the name
        // "a=b" and the value "0.5". An empty name or an empty value is refused.
        const auto separator = value.lastIndexOfChar ('=');
        if (separator <= 0 || separator == value.length() - 1)
            throw UsageError ("--param needs NAME=VALUE, not \"" + value + "\"");

        command.parameters.emplace_back (value.substring (0, separator), value.substring (separator + 1));
    }
}

// A default juce::File here stands for a file option that was never given, so render must have
// exactly one note source: a MIDI file or a gesture.
void checkComplete (const HostCommand& command)
{
    using Kind = HostCommand::Kind;

    if (command.kind == Kind::render && command.midiFile == juce::File() && command.gesture.isEmpty())
        throw UsageError ("render needs --midi FILE or --gesture NAME");

    if (command.kind == Kind::render && command.midiFile != juce::File() && command.gesture.isNotEmpty())
        throw UsageError ("render takes --midi or --gesture, not both");

    if (command.kind == Kind::midi && command.gesture.isEmpty())
        throw UsageError ("midi needs --gesture NAME");

    // Any gesture given, for render or for midi, must be one of Gesture::names.
    if (command.gesture.isNotEmpty() && ! Gesture::names().contains (command.gesture))
        throw UsageError ("unknown gesture \"" + command.gesture + "\" (gestures: " + Gesture::names().joinIntoString (", ") + ")");

    // Every command but info needs --out; help and bench never reach this check.
    if (command.kind != Kind::info && command.kind != Kind::help && command.out == juce::File())
        throw UsageError ("missing --out FILE");

    if (command.kind == Kind::playWindow)
        checkWindowScript (command.windowActions);
}
} // namespace

HostCommand parse (const juce::StringArray& arguments)
{
    HostCommand command;
    // An empty list has no command word to read.
    if (arguments.isEmpty())
        throw UsageError ("no command given");

    command.kind = parseKind (arguments[0]);
    if (command.kind == HostCommand::Kind::help)
        return command;

    if (command.kind == HostCommand::Kind::bench)
    {
        // Everything after the command word goes to BenchCommandLine unchanged, under that
        // parser's own rules.
        command.bench = BenchCommandLine::parse (juce::StringArray (arguments.begin() + 1, arguments.size() - 1));
        return command;
    }

    // The window is played as an audio device would play it, in short blocks.
    if (command.kind == HostCommand::Kind::playWindow)
    {
        // Set before the options are read, so --rate and --block can still override them.
        command.sampleRate = 48000.0;
        command.blockSize = 256;
    }

    const auto allowed = allowedOptions (command.kind);
    bool haveBundle = false;

    for (int index = 1; index < arguments.size(); ++index)
    {
        const auto& argument = arguments[index];

        if (argument.startsWith ("--"))
        {
            // Each option is checked against the command's list before anything else, so an option
            // from another command is refused by name.
            if (allowed.count (argument) == 0)
                throw UsageError ("unknown option " + argument + " for " + arguments[0]);

            // --quiet, --playing and --release take no value, so they do not consume the next
            // argument.
            if (argument == "--quiet")
            {
                command.quiet = true;
                continue;
            }

            if (argument == "--playing")
            {
                command.song.given = command.song.playing = true;
                continue;
            }

            if (argument == "--release")
            {
                addWindowAction (command, argument, {});
                continue;
            }

            // Every other option takes the next argument as its value, which is consumed even if
            // it starts with dashes.
            if (index + 1 >= arguments.size())
                throw UsageError (argument + " needs a value");

            applyOption (command, argument, arguments[++index]);
        }
        else if (takesBundle (command.kind) && ! haveBundle)
        {
            // The first bare argument becomes the bundle; a second one falls through to the error
            // below.
            command.bundle = fileArgument (argument);
            haveBundle = true;
        }
        else
        {
            throw UsageError ("unexpected argument \"" + argument + "\"");
        }
    }

    // Checked after the loop, because the bundle may come anywhere among the options.
    if (takesBundle (command.kind) && ! haveBundle)
        throw UsageError (arguments[0] + " needs a plug-in bundle (.vst3 or .lv2)");

    checkComplete (command);
    return command;
}

juce::String usage()
{
    // The gesture names are appended when the text is built, so they are the same list
    // checkComplete accepts.
    return "usage:\n"
           "  wexla-host info BUNDLE [--preset NAME] [--param NAME=VALUE ...] [--state-in FILE]\n"
           "  wexla-host render BUNDLE (--midi FILE.mid | --gesture NAME) --out FILE.wav\n"
           "                    [--rate HZ] [--block SAMPLES] [--seconds S] [--bits 16|24|32]\n"
           "                    [--preset NAME] [--param NAME=VALUE ...] [--state-in FILE] [--state-out FILE] [--quiet]\n"
           "                    [--waveform FILE.png] [--tempo BPM] [--tempo-change SECONDS=BPM ...]\n"
           "                    [--meter BEATS/UNIT] [--position QUARTERS] [--playing]\n"
           "  wexla-host shot BUNDLE --out FILE.png [--wait MS] [--param NAME=VALUE ...] [--state-in FILE]\n"
           "                  [--zoom 100|125|150|175|200] [--host-scale FACTOR]\n"
           "  wexla-host play-window BUNDLE --out FILE.wav ACTION ... [--zoom PERCENT] [--host-scale FACTOR]\n"
           "                  [--rate HZ] [--block SAMPLES] [--bits 16|24|32] [--param NAME=VALUE ...]\n"
           "                  [--state-in FILE] [--state-out FILE]\n"
           "      ACTION, in order: --press X,Y | --move X,Y[,MS] | --release | --key left|right|space | --wait MS\n"
           "      (X,Y in the 638 x 336 window at 100 %; the tool scales them with the window)\n"
           "  wexla-host midi --gesture NAME --out FILE.mid\n"
           "  wexla-host midnam --out FILE.midnam   (the names of the keys, for Ardour)\n"
           "  wexla-host bench [LABEL=]BUNDLE ... [--rate HZ] [--block SAMPLES ...] [--scene idle|scrape|full ...]\n"
           "                   [--seconds S] [--plays N] [--instances N] [--csv FILE.csv]\n"
           "                   [--plot FILE.png [--plot-run SCENE/BLOCK]]\n"
           "                   [--quiet]\n"
           "\n"
           "BUNDLE is a .vst3 or .lv2 bundle. Gestures: " + Gesture::names().joinIntoString (", ") + ".\n"
           "Parameters are named by name or ID and set to plain values; --bits 32 writes float.\n";
}
} // namespace CommandLine
