/*
 * Runs Ardour 7's command-line tools as child processes for tests: the Lua interpreter, the
 * session exporter and the VST3 scanner. Each tool runs under timeout, in an environment built
 * from nothing around a private home, so it sees only the plug-in folders it was given. Every call
 * returns a Run holding the tool's combined output, exit code, whether it was stopped by the
 * limit, and the seconds it took. The tools sit at fixed paths, so whyUnavailable tells callers
 * whether these helpers can run at all.
 */
#include "ArdourHeadless.h"

namespace
{
const juce::File luaInterpreter ("/usr/bin/ardour7-lua");
const juce::File sessionExporter ("/usr/bin/ardour7-export");
const juce::File ardourLibraries ("/usr/lib/ardour7");
const juce::File vst3Scanner ("/usr/lib/ardour7/ardour-vst3-scanner");
const juce::File timeLimit ("/usr/bin/timeout");
// GNU timeout sends SIGTERM at the limit, then SIGKILL this many seconds later.
constexpr int graceSeconds = 10; // after the time limit's SIGTERM, before SIGKILL
} // namespace

juce::String ArdourHeadless::Run::describe (const juce::String& what) const
{
    // Gives, for example, "export timed out after 12.3 s:" followed by the output on the next
    // lines.
    auto text = what + (timedOut ? " timed out" : " exited with " + juce::String (exitCode));
    return text + " after " + juce::String (seconds, 1) + " s:\n" + output;
}

ArdourHeadless::ArdourHeadless (const juce::File& scratchFolder, const juce::File& vst3Folder, const juce::File& lv2Folder)
    : scratch (scratchFolder), vst3 (vst3Folder), lv2 (lv2Folder)
{
    // Both folders are made at construction, before any tool runs.
    getConfigFolder().createDirectory();
    getCacheFolder().createDirectory();
}

juce::String ArdourHeadless::whyUnavailable()
{
    for (const auto& program : { luaInterpreter, sessionExporter, vst3Scanner, timeLimit })
        if (! program.existsAsFile())
            return program.getFullPathName() + " is missing: Debian's Ardour 7 (package ardour) is not installed";

    // An empty string means every program checked was found.
    return {};
}

ArdourHeadless::Run ArdourHeadless::lua (const juce::File& script, const juce::StringArray& arguments, int timeoutSeconds)
{
    juce::StringArray command { luaInterpreter.getFullPathName(), script.getFullPathName() };
    command.addArray (arguments);
    return run (command, timeoutSeconds);
}

ArdourHeadless::Run ArdourHeadless::exportSession (const juce::File& sessionFolder, const juce::String& snapshot,
                                                   const juce::File& wavFile, int timeoutSeconds)
{
    // Exports the named snapshot of the session folder as a WAV file with float samples.
    return run ({ sessionExporter.getFullPathName(), "--bitdepth", "float", "--output", wavFile.getFullPathName(),
                  sessionFolder.getFullPathName(), snapshot },
                timeoutSeconds);
}

// run's env -i clears the environment first, so this inner env adds the library path for the
// scanner alone.
ArdourHeadless::Run ArdourHeadless::scanVst3 (const juce::File& bundle, int timeoutSeconds)
{
    // The scanner is not wrapped by a script that finds Ardour's libraries.
    return run ({ "/usr/bin/env", "LD_LIBRARY_PATH=" + ardourLibraries.getFullPathName(),
                  vst3Scanner.getFullPathName(), "--force", bundle.getFullPathName() },
                timeoutSeconds);
}

ArdourHeadless::Run ArdourHeadless::run (const juce::StringArray& command, int timeoutSeconds) const
{
    const auto home = getHome().getFullPathName();

    // The environment is given whole, so that nothing of the caller's home or plug-ins leaks in.
    juce::StringArray full { "/usr/bin/env", "-i",
                             "PATH=/usr/bin:/bin",
                             "HOME=" + home,
                             "XDG_CONFIG_HOME=" + home + "/.config",
                             "XDG_CACHE_HOME=" + home + "/.cache",
                             "XDG_DATA_HOME=" + home + "/.local/share",
                             "VST3_PATH=" + vst3.getFullPathName(),
                             "LV2_PATH=" + lv2.getFullPathName(),
                             "LADSPA_PATH=" + home,
                             "LANG=C.UTF-8",
                             timeLimit.getFullPathName(), "--kill-after=" + juce::String (graceSeconds),
                             juce::String (timeoutSeconds) };
    // The tool's command follows timeout's arguments, so timeout starts it and can stop it.
    full.addArray (command);

    Run result;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    juce::ChildProcess process;
    if (! process.start (full, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        result.output = "cannot start " + full.joinIntoString (" ");
        return result;
    }

    // The time limit ends the program, and with it the output; the wait below is only a backstop.
    result.output = process.readAllProcessOutput();
    // A backstop beyond timeout's own limit: the limit plus twice the grace. With a limit of 60 s,
    // this waits 80 s before killing the process.
    if (! process.waitForProcessToFinish ((timeoutSeconds + 2 * graceSeconds) * 1000))
    {
        process.kill();
        result.timedOut = true;
    }
    else
    {
        result.exitCode = (int) process.getExitCode();
        // timeout exits with 124 when the limit ended the command and 137 (128 + 9) when SIGKILL
        // did.
        result.timedOut = result.exitCode == 124 || result.exitCode == 137;
    }

    // Measured from before the start, so the time includes launching the process.
    result.seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    return result;
}
