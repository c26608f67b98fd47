// Which waits on the audio thread the soak holds against the plug-in: a wait belongs to the first
// frame of its stack outside the framework's lock wrappers, whichever way the build compiled the
// wrapper, and is forgiven only when that function is named in the committed suppressions file.
#include <gtest/gtest.h>

#include "soak/WaitSuppressions.h"

namespace
{
const juce::String lockWrapper = "juce::CriticalSection::enter() const";
const juce::String parameterListeners = "juce::AudioProcessorParameter::sendValueChangedMessageToListeners(float)";
const juce::String automation = "juce::JuceVST3Component::processParameterChanges(Steinberg::Vst::IParameterChanges&)";

// Reads the suppressions file checked in under the source tree, so every expectation below on
// suppression holds against that file's current content.
WaitSuppressions committed()
{
    return WaitSuppressions::read (juce::File (WEXLA_SOURCE_DIR).getChildFile ("tests/soak/wait-suppressions.txt"));
}

// One recorded stack, the function it should be charged to, and whether the committed file
// forgives that function.
struct WaitCase
{
    const char* what;
    juce::StringArray stack; // innermost first
    // Empty when no frame lies outside the wrapper, as in the last two cases.
    juce::String owner;
    bool suppressed;
};

TEST (SoakWaitSuppressions, AWaitBelongsToTheFirstFrameOutsideTheLockWrapper)
{
    // In the second case the innermost frame is the wrapper, so owner() skips it and charges
    // parameterListeners; in the third, the listener below the wrapper is charged even though the
    // framework called it.
    const WaitCase cases[] {
        { "optimised build: the wrapper jumps into the lock", { parameterListeners, automation }, parameterListeners, true },
        { "ThreadSanitizer build: the wrapper keeps its frame", { lockWrapper, parameterListeners, automation }, parameterListeners, true },
        { "a lock of our own, called by a listener", { lockWrapper, "wexla::SomeListener::parameterValueChanged(int, float)", parameterListeners },
          "wexla::SomeListener::parameterValueChanged(int, float)", false },
        { "a framework lock not named in the file", { lockWrapper, "juce::AudioProcessor::suspendProcessing(bool)" },
          "juce::AudioProcessor::suspendProcessing(bool)", false },
        { "a stack of nothing but the wrapper", { lockWrapper }, {}, false },
        { "no stack at all", {}, {}, false },
    };

    const auto suppressions = committed();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto owner = suppressions.owner (c.stack);
        EXPECT_EQ (owner, c.owner);
        // reasonFor() gives null for a function the file does not name, including the empty owner.
        EXPECT_EQ (suppressions.reasonFor (owner) != nullptr, c.suppressed);
    }
}

TEST (SoakWaitSuppressions, EverySuppressionGivesItsReason)
{
    // A '#' line and a blank line add nothing; a "through" line names a wrapper to look past; any
    // other line names a forgiven function, its reason after '#'.
    const auto suppressions = WaitSuppressions::parse ({ "# a comment line", "",
                                                         "through juce::CriticalSection::enter() const # wrapper",
                                                         "juce::Something::wait() # the framework's own" });
    EXPECT_EQ (suppressions.owner ({ lockWrapper, "juce::Something::wait()" }), "juce::Something::wait()");
    ASSERT_NE (suppressions.reasonFor ("juce::Something::wait()"), nullptr);
    // The reason is kept without the space before it.
    EXPECT_EQ (*suppressions.reasonFor ("juce::Something::wait()"), "the framework's own");
    EXPECT_EQ (suppressions.reasonFor (lockWrapper), nullptr) << "a wrapper is looked through, not suppressed";

    // The first test's first two cases count on this entry being present.
    const auto inFile = committed();
    const auto* committedReason = inFile.reasonFor (parameterListeners);
    ASSERT_NE (committedReason, nullptr);
    EXPECT_TRUE (committedReason->isNotEmpty());
}
} // namespace
