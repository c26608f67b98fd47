// The key names the host tool writes for Ardour, and the demo parts of Keys on Scrape rendered from
// the command line with a transport.
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "HostTestSupport.h"
#include "KeyParts.h"
#include "engine/KeyChart.h"
#include "engine/Rhythms.h"

namespace
{
struct ScratchFolder
{
    // The temporary file is used only for its unique name; folder is declared after it, so it is
    // initialised from that name.
    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();
    // A directory is made at the reserved name instead of a file.
    ScratchFolder() { folder.createDirectory(); }
    // deleteRecursively runs in the destructor body, before the TemporaryFile member is destroyed.
    ~ScratchFolder() { folder.deleteRecursively(); }
};

TEST (HostToolMidnam, NamesEveryStrokeAndRhythmKeyForModelWexla)
{
    const ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("Wexla.midnam");
    ASSERT_EQ (HostTestSupport::runTool ({ "midnam", "--out", file.getFullPathName() }).exitCode, 0);

    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    const auto* devices = xml->getChildByName ("MasterDeviceNames");
    ASSERT_NE (devices, nullptr);
    EXPECT_EQ (devices->getChildElementAllSubText ("Model", {}), "Wexla");

    const auto* list = devices->getChildByName ("NoteNameList");
    ASSERT_NE (list, nullptr);
    // The map is keyed by note number, so a number named twice would collapse into one entry and
    // make the count below fall short.
    std::map<int, juce::String> names;
    for (const auto* note : list->getChildWithTagNameIterator ("Note"))
        names[note->getIntAttribute ("Number")] = note->getStringAttribute ("Name");

    // Thirteen stroke keys, the two General MIDI notes and a key for every rhythm; nothing else.
    EXPECT_EQ ((int) names.size(), 13 + 2 + wexla::Rhythms::count);
    // These spot-check known keys: 73 and 74 for the guiro notes, 58 for a stroke, and 36 and 38
    // for rhythms.
    EXPECT_EQ (names[73], "Short Guiro");
    EXPECT_EQ (names[74], "Long Guiro");
    EXPECT_EQ (names[58], "Long stroke up");
    EXPECT_EQ (names[36], "Long-short-short");
    EXPECT_EQ (names[38], juce::String::fromUTF8 ("Cha-cha-chá"));
    // Every named note must carry the name KeyChart gives that number, decoded from UTF-8 so that
    // accented names compare equal.
    for (const auto& [number, name] : names)
        EXPECT_EQ (name, juce::String::fromUTF8 (wexla::KeyChart::roleOf (number).name)) << number;
}

// Every demo part renders through the VST3 with Keys on Scrape and a running transport, and sounds.
TEST (HostToolParts, EveryDemoPartRendersWithATransport)
{
    const ScratchFolder scratch;
    const auto parts = KeyParts::names();
    // The demo parts are the rhythms plus exactly one more part.
    ASSERT_EQ (parts.size(), 1 + wexla::Rhythms::count);

    juce::AudioFormatManager formats;
    // Registering the basic formats lets createReaderFor pick the WAV reader from the file.
    formats.registerBasicFormats();
    for (const auto& part : parts)
    {
        const auto midi = scratch.folder.getChildFile (part + ".mid");
        const auto wav = scratch.folder.getChildFile (part + ".wav");
        // Each part goes through two tool runs: midi writes the part as a MIDI file, and render
        // plays that file with a running transport.
        ASSERT_EQ (HostTestSupport::runTool ({ "midi", "--gesture", part, "--out", midi.getFullPathName() }).exitCode, 0) << part;
        const auto run = HostTestSupport::runTool ({ "render", HostTestSupport::vst3Bundle.path, "--midi", midi.getFullPathName(),
                                                     "--param", "Keys=Scrape", "--tempo", "120", "--meter", "4/4", "--position", "-1",
                                                     "--playing", "--out", wav.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << part << ": " << run.standardError;

        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (wav));
        ASSERT_NE (reader, nullptr) << part;
        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        // A peak above 0.05 shows that the part sounds rather than rendering silence.
        EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.05f) << part;
    }
}

TEST (HostToolParts, TransportOptionsRefuseWhatIsNoSong)
{
    // A negative tempo, a meter that is no fraction, a lone tempo-change value and a position of
    // 1e9 must each be refused as a usage error, with status 2.
    for (const auto& bad : { juce::StringArray { "--tempo", "-5" }, juce::StringArray { "--meter", "three" },
                             juce::StringArray { "--tempo-change", "2" }, juce::StringArray { "--position", "1e9" } })
    {
        juce::StringArray arguments { "render", HostTestSupport::vst3Bundle.path, "--gesture", "sweep", "--out", "/dev/null" };
        arguments.addArray (bad);
        const auto run = HostTestSupport::runTool (arguments);
        EXPECT_EQ (run.exitCode, 2) << bad.joinIntoString (" ") << ": " << run.standardError;
    }
}
} // namespace
