// The Windows build (scripts/build-windows.sh) under Wine, beside the Linux build of the same source:
// the same report, the same sound within the rounding of MinGW's maths library, saved states that
// travel both ways, the same window, and a plug-in that needs no DLL beyond Windows' own.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <set>

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
// Built from a compile-time path. Both the VST3 bundle and wexla-host.exe are found inside it.
const juce::File windowsBuild (WEXLA_WINDOWS_BUILD_DIR);

juce::File windowsVst3()
{
    return windowsBuild.getChildFile ("Wexla_artefacts/Release/VST3/Wexla.vst3");
}

// A path on this machine as a Windows program under Wine sees it: the file system's root is Z:.
juce::String windowsPath (const juce::File& file)
{
    // Only an absolute path gives a usable result. For example, /tmp/a.wav becomes Z:\tmp\a.wav.
    return "Z:" + file.getFullPathName().replaceCharacter ('/', '\\');
}

struct Run
{
    // Stays -1 when the process fails to start or runs past the time limit, so either case fails
    // the callers' exit-code asserts.
    int exitCode = -1;
    juce::String output; // standard output, line ends as written
    juce::String errors; // standard error
};

class Scratch
{
public:
    // getNonexistentChildFile picks an unused name, so each test gets a folder of its own. The
    // destructor deletes the folder with everything in it.
    Scratch()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("wexla-windows-test", ""))
    {
        folder.createDirectory();
    }

    ~Scratch() { folder.deleteRecursively(); }

    juce::File file (const char* name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};

// Runs a command with standard error in a file of its own, so that standard output is the program's alone.
Run run (const juce::StringArray& command, const Scratch& scratch)
{
    // Gives every call to run a new file name, so one test's later runs do not overwrite the
    // errors of its earlier ones.
    const auto errorFile = scratch.file ("errors").getNonexistentSibling();
    // Inside sh -c the first command word becomes $0 and the rest $@. exec makes the exit code the
    // program's own, and the redirect names its file through an environment variable, so the path
    // never has to be quoted into the script.
    juce::StringArray shell { "/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$WEXLA_ERRORS\"" };
    shell.addArray (command);
    // Set before start so that the child inherits it.
    setenv ("WEXLA_ERRORS", errorFile.getFullPathName().toRawUTF8(), 1);

    Run result;
    juce::ChildProcess process;
    // Only standard output is captured here, because standard error already goes to the file.
    if (! process.start (shell, juce::ChildProcess::wantStdOut))
        return result;

    // Drains standard output before waiting, so the child cannot stall on a full pipe.
    result.output = process.readAllProcessOutput();
    // The limit is 300000 ms, five minutes. On timeout the process is killed and exitCode stays
    // -1.
    if (process.waitForProcessToFinish (300000))
        result.exitCode = (int) process.getExitCode();
    else
        process.kill();
    // Read even after a timeout, so a failing assert can still show what the program printed.
    result.errors = errorFile.loadFileAsString();
    return result;
}

Run linuxHost (juce::StringArray arguments, const Scratch& scratch)
{
    arguments.insert (0, WEXLA_HOST_TOOL);
    return run (arguments, scratch);
}

Run windowsHost (juce::StringArray arguments, const Scratch& scratch)
{
    // The two inserts at index 0 run in reverse order, so the command becomes "wine <exe>
    // arguments…".
    arguments.insert (0, windowsBuild.getChildFile ("wexla-host.exe").getFullPathName());
    arguments.insert (0, "wine");
    return run (arguments, scratch);
}

// The lines of a report without their line ends, the bundle's own path left out.
juce::StringArray reportLines (const juce::String& report)
{
    // Windows line ends are folded into "\n" and trailing white space is trimmed, so a final blank
    // line does not count. The identifier line is replaced because the bundle's path reads
    // differently on the two systems.
    auto lines = juce::StringArray::fromLines (report.replace ("\r\n", "\n").trimEnd());
    for (auto& line : lines)
        if (line.startsWith ("identifier:"))
            line = "identifier: (the bundle's path)";
    return lines;
}

class WindowsBuild : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Wine's own folder in the build folder, quiet but for what the programs write.
        setenv ("WINEPREFIX", windowsBuild.getChildFile ("wine-prefix").getFullPathName().toRawUTF8(), 1);
        setenv ("WINEDEBUG", "-all", 1);
        setenv ("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    }

    Scratch scratch;
};

TEST_F (WindowsBuild, InfoGivesTheLinuxReport)
{
    const auto onLinux = linuxHost ({ "info", WEXLA_VST3_BUNDLE }, scratch);
    const auto onWindows = windowsHost ({ "info", windowsPath (windowsVst3()) }, scratch);
    ASSERT_EQ (onLinux.exitCode, 0) << onLinux.errors;
    ASSERT_EQ (onWindows.exitCode, 0) << onWindows.errors;

    EXPECT_EQ (reportLines (onWindows.output), reportLines (onLinux.output));
    // Checks the raw output, because reportLines has already removed the difference in line ends.
    EXPECT_TRUE (onWindows.output.contains ("\r\n")) << "a Windows program writes Windows line ends";
}

// A performance the host tool renders: a gesture or key part, at a rate and block size.
struct Performance
{
    const char* gesture;
    double rate;
    int block;
};

// Lets googletest print a Performance by name in its failure messages.
void PrintTo (const Performance& p, std::ostream* os)
{
    *os << p.gesture << " " << p.rate << " Hz, blocks of " << p.block;
}

class WindowsRenders : public WindowsBuild, public testing::WithParamInterface<Performance>
{
};

// A file that cannot be read gives an empty buffer. The magnitude check in the render test then
// fails, because an empty buffer has no magnitude.
juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // release() hands the stream to the reader. With the second argument true, the reader deletes
    // it even if opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

// Largest difference of a sample, full scale 1, and the energy of the difference against the
// energy of the Linux render: MinGW's exp and log round a little differently from glibc's, and the
// compressor carries that into every sample it shapes.
constexpr float largestDifferenceAllowed = 1.0e-3f;
// -80 dB means the energy of the difference may be at most 1e-8 of the Linux render's energy.
constexpr double differenceEnergyAllowedDb = -80.0;

TEST_P (WindowsRenders, WithinRoundingOfTheLinuxRender)
{
    const auto& p = GetParam();
    const auto linuxWav = scratch.file ("linux.wav"), windowsWav = scratch.file ("windows.wav");
    // The rate is passed as a whole number. Both renders use identical options, so only the
    // platform differs.
    const juce::StringArray options { "--gesture", p.gesture, "--rate", juce::String ((int) p.rate), "--block", juce::String (p.block),
                                      "--bits", "32", "--quiet" };

    auto linuxArguments = juce::StringArray { "render", WEXLA_VST3_BUNDLE, "--out", linuxWav.getFullPathName() };
    linuxArguments.addArray (options);
    auto windowsArguments = juce::StringArray { "render", windowsPath (windowsVst3()), "--out", windowsPath (windowsWav) };
    windowsArguments.addArray (options);

    const auto onLinux = linuxHost (linuxArguments, scratch);
    const auto onWindows = windowsHost (windowsArguments, scratch);
    ASSERT_EQ (onLinux.exitCode, 0) << onLinux.errors;
    ASSERT_EQ (onWindows.exitCode, 0) << onWindows.errors;

    const auto a = readWav (linuxWav), b = readWav (windowsWav);
    ASSERT_EQ (b.getNumChannels(), a.getNumChannels());
    ASSERT_EQ (b.getNumSamples(), a.getNumSamples());
    // Guards against a silent render, which would otherwise pass with no difference at all.
    ASSERT_GT (a.getMagnitude (0, a.getNumSamples()), 0.01f) << "the performance must sound";

    float largest = 0.0f;
    double signal = 0.0, difference = 0.0;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const auto x = a.getSample (channel, i), y = b.getSample (channel, i);
            ASSERT_TRUE (std::isfinite (y));
            largest = std::max (largest, std::abs (x - y));
            signal += (double) x * x;
            difference += (double) (x - y) * (x - y);
        }

    // An exact match reports -400 dB instead of taking the logarithm of zero.
    const auto differenceDb = difference > 0.0 ? 10.0 * std::log10 (difference / signal) : -400.0;
    std::cout << "[ render   ] " << p.gesture << " " << (int) p.rate << " Hz /" << p.block << ": " << a.getNumSamples()
              << " frames, largest difference " << largest << ", difference energy " << differenceDb << " dB\n";
    EXPECT_LE (largest, largestDifferenceAllowed);
    EXPECT_LE (differenceDb, differenceEnergyAllowedDb);
}

// The name generator drops hyphens from the gesture, so "guiro-part" becomes "guiropart", because
// googletest names may not contain them.
INSTANTIATE_TEST_SUITE_P (Performances, WindowsRenders,
                          testing::Values (Performance { "scrape", 48000.0, 512 }, Performance { "sweep", 44100.0, 64 },
                                           Performance { "guiro-part", 48000.0, 256 }, Performance { "rhythm-bolero", 44100.0, 32 },
                                           Performance { "rhythm-shuffle", 96000.0, 1000 }),
                          [] (const auto& info) { return juce::String (info.param.gesture).removeCharacters ("-").toStdString(); });

// The parameter lines of a report.
juce::StringArray parameterLines (const juce::String& report)
{
    juce::StringArray lines;
    // Keeps only the lines indented by four spaces, the ones parameterLines treats as parameters.
    for (const auto& line : reportLines (report))
        if (line.startsWith ("    "))
            lines.add (line);
    return lines;
}

TEST_F (WindowsBuild, SavedStatesTravelBothWays)
{
    const auto fromLinux = scratch.file ("linux.state"), fromWindows = scratch.file ("windows.state");
    // Linux saves one set of settings and Windows a different one. This way, the check at the end
    // can tell which side wrote each state.
    const juce::StringArray settings { "--param", "Compression=0.8", "--param", "Room Level=0.1", "--param", "Hold Note=1",
                                       "--param", "Stick=Bamboo", "--param", "Keys=Scrape" };
    const juce::StringArray otherSettings { "--param", "Output Level=0.3", "--param", "Stick=Steel", "--param", "Pressure=Velocity" };

    auto linuxSave = juce::StringArray { "render", WEXLA_VST3_BUNDLE, "--gesture", "hold", "--quiet",
                                         "--out", scratch.file ("l.wav").getFullPathName(), "--state-out", fromLinux.getFullPathName() };
    linuxSave.addArray (settings);
    auto windowsSave = juce::StringArray { "render", windowsPath (windowsVst3()), "--gesture", "hold", "--quiet",
                                           "--out", windowsPath (scratch.file ("w.wav")), "--state-out", windowsPath (fromWindows) };
    windowsSave.addArray (otherSettings);
    ASSERT_EQ (linuxHost (linuxSave, scratch).exitCode, 0);
    ASSERT_EQ (windowsHost (windowsSave, scratch).exitCode, 0);

    // Each saved state is loaded by both builds, which must list the same parameters.
    for (const auto& state : { fromLinux, fromWindows })
    {
        const auto onLinux = linuxHost ({ "info", WEXLA_VST3_BUNDLE, "--state-in", state.getFullPathName() }, scratch);
        const auto onWindows = windowsHost ({ "info", windowsPath (windowsVst3()), "--state-in", windowsPath (state) }, scratch);
        ASSERT_EQ (onLinux.exitCode, 0) << onLinux.errors;
        ASSERT_EQ (onWindows.exitCode, 0) << onWindows.errors;
        EXPECT_EQ (parameterLines (onWindows.output), parameterLines (onLinux.output)) << state.getFileName();
    }

    // Both states are read back by the Linux build. Each must still carry values that only its own
    // side set: Bamboo and 0.8 from Linux, Steel and Velocity from Windows.
    const auto linuxState = parameterLines (linuxHost ({ "info", WEXLA_VST3_BUNDLE, "--state-in", fromLinux.getFullPathName() }, scratch).output)
                                .joinIntoString ("\n");
    const auto windowsState = parameterLines (linuxHost ({ "info", WEXLA_VST3_BUNDLE, "--state-in", fromWindows.getFullPathName() }, scratch).output)
                                  .joinIntoString ("\n");
    EXPECT_TRUE (linuxState.contains ("current Bamboo") && linuxState.contains ("current 0.8000000")) << linuxState;
    EXPECT_TRUE (windowsState.contains ("current Steel") && windowsState.contains ("current Velocity")) << windowsState;
}

TEST_F (WindowsBuild, EditorLooksAsOnLinuxBesidesTheSnow)
{
    const auto linuxShot = scratch.file ("linux.png"), windowsShot = scratch.file ("windows.png");
    const auto onLinux = linuxHost ({ "shot", WEXLA_VST3_BUNDLE, "--out", linuxShot.getFullPathName() }, scratch);
    const auto onWindows = windowsHost ({ "shot", windowsPath (windowsVst3()), "--out", windowsPath (windowsShot) }, scratch);
    ASSERT_EQ (onLinux.exitCode, 0) << onLinux.errors;
    ASSERT_EQ (onWindows.exitCode, 0) << onWindows.errors;

    const auto a = juce::ImageFileFormat::loadFrom (linuxShot), b = juce::ImageFileFormat::loadFrom (windowsShot);
    ASSERT_TRUE (a.isValid() && b.isValid());
    ASSERT_EQ (b.getBounds(), a.getBounds());

    // Where the snow falls, different in every picture.
    const juce::Rectangle<int> snow { 19, 0, 191, 88 };
    // 40 levels out of 255 on any one colour channel.
    constexpr int farApart = 40;
    int compared = 0, far = 0;
    double mean = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            if (snow.contains (x, y))
                continue;
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // A pixel's difference is the worst of its three channel differences. Alpha is
            // ignored.
            const auto worst = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                           std::abs (p.getBlue() - q.getBlue()) });
            mean += worst;
            far += worst > farApart ? 1 : 0;
            ++compared;
        }
    // The divisor is the count of pixels outside the snow rectangle.
    mean /= compared;
    std::cout << "[ picture  ] " << a.getWidth() << " x " << a.getHeight() << ": mean difference " << mean << " levels, "
              << 100.0 * far / compared << " % of pixels more than " << farApart << " apart\n";
    // The mean difference must stay under one level, and fewer than 0.2% of the compared pixels
    // may be more than farApart apart.
    EXPECT_LT (mean, 1.0);
    EXPECT_LT ((double) far / compared, 0.002);
}

// The bench's figures come from Windows' own counters: the memory of an instance is read, not 0, and
// what Windows does not count for a thread (its switches) says so instead of showing 0.
TEST_F (WindowsBuild, BenchMeasuresWithWindowsCounters)
{
    const auto bench = windowsHost ({ "bench", windowsPath (windowsVst3()), "--block", "64", "--scene", "scrape", "--seconds", "0.25",
                                       "--plays", "1", "--instances", "1", "--quiet" },
                                     scratch);
    ASSERT_EQ (bench.exitCode, 0) << bench.errors;

    juce::StringArray instanceRow, runRow;
    for (const auto& line : reportLines (bench.output))
    {
        juce::StringArray cells;
        // Splits the line on spaces and drops the empty tokens that runs of spaces leave. A later
        // matching line replaces an earlier one.
        cells.addTokens (line, " ", "");
        cells.removeEmptyStrings();
        if (cells[0] == "Wexla" && cells.size() == 6)
            instanceRow = cells;
        if (cells[0] == "scrape")
            runRow = cells;
    }
    ASSERT_EQ (instanceRow.size(), 6) << bench.output;
    // Column 2 of the instance row is resident memory and column 1 is creation time, as the
    // messages say.
    EXPECT_GT (instanceRow[2].getDoubleValue(), 0.5) << "resident memory of the first instance, MiB";
    EXPECT_GT (instanceRow[1].getDoubleValue(), 0.0) << "time to create the first instance, ms";
    ASSERT_FALSE (runRow.isEmpty()) << bench.output;
    EXPECT_TRUE (runRow.contains ("n/a")) << runRow.joinIntoString (" ");
    EXPECT_TRUE (bench.output.contains ("counts no switches of a thread"));
}

// The DLLs a module imports, as the Windows loader reads them from its import table.
std::set<juce::String> importedDlls (const juce::File& module, const Scratch& scratch)
{
    // objdump -p prints the module's headers, and each import-table entry appears as a "DLL Name:"
    // line. Names are lowercased so that differences in case cannot cause a failed lookup.
    const auto dump = run ({ "x86_64-w64-mingw32-objdump", "-p", module.getFullPathName() }, scratch);
    std::set<juce::String> dlls;
    for (const auto& line : juce::StringArray::fromLines (dump.output))
        if (line.trim().startsWith ("DLL Name:"))
            dlls.insert (line.fromFirstOccurrenceOf ("DLL Name:", false, false).trim().toLowerCase());
    return dlls;
}

TEST_F (WindowsBuild, PluginAndHostImportOnlyWindowsOwnDlls)
{
    // What every Windows installation has in its system folder. The C runtime is Windows' own msvcrt.
    const std::set<juce::String> windowsOwn { "advapi32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "dwmapi.dll",
                                              "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
                                              "oleaut32.dll", "opengl32.dll", "psapi.dll", "rpcrt4.dll", "shell32.dll",
                                              "shlwapi.dll", "user32.dll", "uuid.dll", "uxtheme.dll", "version.dll",
                                              "winmm.dll", "wininet.dll", "winspool.drv", "ws2_32.dll", "wsock32.dll", "bcrypt.dll", "dxgi.dll" };

    // Checks the binary inside the VST3 bundle and the host program.
    for (const auto& module : { windowsVst3().getChildFile ("Contents/x86_64-win/Wexla.vst3"), windowsBuild.getChildFile ("wexla-host.exe") })
    {
        const auto dlls = importedDlls (module, scratch);
        // An empty list would mean objdump failed or found no import table, and the loop below
        // would then pass without testing anything.
        ASSERT_FALSE (dlls.empty()) << module.getFullPathName();
        juce::StringArray listed;
        for (const auto& dll : dlls)
        {
            listed.add (dll);
            // Any import missing from the list fails the test, and is named in the message.
            EXPECT_EQ (windowsOwn.count (dll), 1u) << module.getFileName() << " imports " << dll << ", which Windows does not have";
        }
        std::cout << "[ imports  ] " << module.getFileName() << ": " << listed.joinIntoString (", ") << "\n";
    }
}
} // namespace
