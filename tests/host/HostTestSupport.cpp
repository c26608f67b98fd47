/*
 * Gives the host tests fresh plug-in instances and runs the host tool as a child process. load
 * makes a new PluginLoader on each call, so each call yields its own instance prepared at the
 * asked rate and block size. ownParameters filters an instance's parameter list. runTool and
 * runToolUnderXvfb build a command line around WEXLA_HOST_TOOL and pass it to run, which collects
 * standard error and the exit status.
 */
#include "HostTestSupport.h"

#include "ParameterAccess.h"

namespace HostTestSupport
{
LoadedPlugin load (const Bundle& bundle, double sampleRate, int blockSize)
{
    PluginLoader loader;
    return loader.load (juce::File (bundle.path), sampleRate, blockSize);
}

juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    // The VST3 wrapper adds its program list's change parameter, "Program", after the bypass.
    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter() && ! ParameterAccess::isMidiControllerProxy (*parameter)
            && ! (instance.getPluginDescription().pluginFormatName == "VST3" && ParameterAccess::nameOf (*parameter) == "Program"))
            result.add (parameter);

    return result;
}

namespace
{
ToolRun run (const juce::StringArray& command, int timeoutMilliseconds)
{
    ToolRun result;
    juce::ChildProcess process;
    // A process that fails to start returns exitCode -1 and an empty standard error.
    if (! process.start (command, juce::ChildProcess::wantStdErr))
        return result;

    result.standardError = process.readAllProcessOutput();
    // Standard error is drained first; a run past the timeout is killed and keeps exitCode -1.
    if (! process.waitForProcessToFinish (timeoutMilliseconds))
    {
        process.kill();
        return result;
    }

    result.exitCode = (int) process.getExitCode();
    return result;
}
} // namespace

ToolRun runTool (const juce::StringArray& arguments, int timeoutMilliseconds)
{
    juce::StringArray command { WEXLA_HOST_TOOL };
    command.addArray (arguments);
    return run (command, timeoutMilliseconds);
}

ToolRun runToolUnderXvfb (const juce::StringArray& arguments)
{
    juce::StringArray command { "xvfb-run", "-a", "-s", "-screen 0 1280x800x24", WEXLA_HOST_TOOL };
    command.addArray (arguments);
    return run (command, 120000);
}
} // namespace HostTestSupport
