// The LV2 bundle's description as LV2 hosts read it: the maintainer's mailbox is a mailto: URI. A
// bare address in <...> is a relative URI, which hosts resolve to a file inside the bundle.
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

TEST (Lv2Metadata, GivesTheMaintainersMailboxAsMailtoUri)
{
    const auto bundle = juce::File (WEXLA_BUNDLE_DIR).getChildFile ("LV2/Wexla.lv2");
    int mailboxes = 0;
    for (const auto& turtle : bundle.findChildFiles (juce::File::findFiles, false, "*.ttl"))
    {
        auto text = turtle.loadFileAsString();
        while (text.contains ("foaf:mbox"))
        {
            text = text.fromFirstOccurrenceOf ("foaf:mbox", false, false);
            const auto uri = text.fromFirstOccurrenceOf ("<", false, false).upToFirstOccurrenceOf (">", false, false);
            EXPECT_TRUE (uri.startsWith ("mailto:") && uri.contains ("@")) << turtle.getFileName() << ": <" << uri << ">";
            ++mailboxes;
        }
    }
    EXPECT_GE (mailboxes, 1) << "no foaf:mbox in " << bundle.getFullPathName();
}
