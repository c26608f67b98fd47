#include "ProcessorFixture.h"

#include <cstring>

#include "plugin/StateFormat.h"

using namespace wexla;

namespace
{
using Normalised = std::array<float, numParameters>;

struct StateTest : ProcessorFixture
{
    // A blob as the first version wrote it: 52 bytes, version 65537, the first four values.
    static juce::MemoryBlock firstVersionBlob (const std::array<float, 4>& values, const char* header = "WEXLA")
    {
        juce::MemoryBlock b (StateFormat::firstBlobSize, true);
        std::memcpy (b.getData(), header, std::strlen (header));
        auto* bytes = static_cast<uint8_t*> (b.getData());
        const uint8_t version[] { 0x01, 0x00, 0x01, 0x00 };
        std::memcpy (bytes + 32, version, 4);
        for (size_t i = 0; i < values.size(); ++i)
            std::memcpy (bytes + 36 + 4 * i, &values[i], 4); // this machine is little-endian, as the format
        return b;
    }

    // A blob of today's version from plain values.
    static juce::MemoryBlock blob (const StateFormat::Values& plain, float windowZoom = 1.0f)
    {
        juce::MemoryBlock b;
        StateFormat::append (b, plain, windowZoom);
        return b;
    }

    void load (const juce::MemoryBlock& b) { processor->setStateInformation (b.getData(), (int) b.getSize()); }

    Normalised values() const
    {
        Normalised v;
        for (int i = 0; i < numParameters; ++i)
            v[(size_t) i] = processor->getParameterValue (i);
        return v;
    }
};

TEST_F (StateTest, AFreshInstanceSavesTheDocumentedEightyEightBytes)
{
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    const uint8_t expected[88] = {
        'W', 'E', 'X', 'L', 'A', 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
        ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0,
        0x05, 0x00, 0x01, 0x00,
        0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x80, 0x3F, // the window at its normal size
        0x00, 0x00, 0x48, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // Swing 50 %, Humanize 0 %, Sixteenths
        0x00, 0x00, 0x00, 0x00 // the first preset
    };
    ASSERT_EQ (saved.getSize(), sizeof (expected));
    EXPECT_EQ (std::memcmp (saved.getData(), expected, sizeof (expected)), 0);
}

TEST_F (StateTest, SavingAppendsToWhatTheBlockHolds)
{
    juce::MemoryBlock saved ("xyz", 3);
    processor->getStateInformation (saved);
    ASSERT_EQ (saved.getSize(), 91u);
    EXPECT_EQ (std::memcmp (saved.getData(), "xyzWEXLA", 8), 0);
}

// Choices are saved as the index of their value: Bamboo is 2, whatever the normalised value is.
TEST_F (StateTest, ChoicesAreSavedAsTheirIndexAndComeBackInAFreshInstance)
{
    load (blob ({ 0.1f, 0.9f, 0.3f, 1.0f, 2.0f, 1.0f, 3.0f, 1.0f, 62.5f, 40.0f, 1.0f }));
    EXPECT_EQ (values(), (Normalised { 0.1f, 0.9f, 0.3f, 1.0f, 1.0f, 1.0f, 0.75f, 1.0f, 0.5f, 0.4f, 1.0f }));

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    ASSERT_EQ (saved.getSize(), 88u);
    float stick = 0.0f;
    std::memcpy (&stick, static_cast<const char*> (saved.getData()) + 52, 4);
    EXPECT_EQ (stick, 2.0f);

    auto other = std::make_unique<WexlaProcessor>();
    other->setStateInformation (saved.getData(), (int) saved.getSize());
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (other->getParameterValue (i), values()[(size_t) i]) << i;
}

// Sessions saved before the choices existed open as they sounded: the new parameters at their
// defaults, whatever follows the first version's 52 bytes and whatever the header says.
TEST_F (StateTest, AFirstVersionBlobLoadsWithTheNewParametersAtTheirDefaults)
{
    load (blob ({ 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 1.0f, 4.0f, 1.0f })); // away from the defaults first

    auto old = firstVersionBlob ({ 0.1f, 0.9f, 0.3f, 1.0f }, "OTHER-PRODUCT");
    const float trailing[] { 2.0f, 1.0f, 4.0f, 1.0f };
    old.append (trailing, sizeof (trailing)); // bytes a host kept after the blob
    load (old);
    EXPECT_EQ (values(), (Normalised { 0.1f, 0.9f, 0.3f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f }));
}

// Sessions saved before the feel existed play as they did: straight and untouched, even when a host
// kept bytes after the blob that would read as a swing. A blob of today's version cut short keeps what
// it holds.
TEST_F (StateTest, EarlierVersionsLoadStraightAndUntouched)
{
    const auto ofVersion = [] (uint8_t version, size_t size)
    {
        auto b = blob ({ 0.1f, 0.9f, 0.3f, 1.0f, 2.0f, 1.0f, 3.0f, 1.0f, 70.0f, 80.0f, 1.0f });
        static_cast<uint8_t*> (b.getData())[32] = version;
        b.setSize (size);
        const float trailer[] { 70.0f, 80.0f, 1.0f }; // what a host kept after the blob
        b.append (trailer, sizeof (trailer));
        return b;
    };

    const struct
    {
        const char* what;
        juce::MemoryBlock blob;
        Normalised expected;
    } cases[] = {
        { "the first version (52 bytes)", [] { auto b = firstVersionBlob ({ 0.1f, 0.9f, 0.3f, 1.0f });
                                               const float trailer[] { 2.0f, 1.0f, 3.0f, 1.0f, 70.0f, 80.0f, 1.0f, 1.0f };
                                               b.append (trailer, sizeof (trailer));
                                               return b; }(),
          { 0.1f, 0.9f, 0.3f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f } },
        { "the choices' version (68 bytes)", ofVersion (0x02, 68), { 0.1f, 0.9f, 0.3f, 1.0f, 1.0f, 1.0f, 0.75f, 1.0f, 0.0f, 0.0f, 0.0f } },
        { "the zoom's version (72 bytes)", ofVersion (0x03, 72), { 0.1f, 0.9f, 0.3f, 1.0f, 1.0f, 1.0f, 0.75f, 1.0f, 0.0f, 0.0f, 0.0f } },
        { "today's, cut after Swing", [] { auto b = blob ({ 0.1f, 0.9f, 0.3f, 1.0f, 2.0f, 1.0f, 3.0f, 1.0f, 70.0f, 80.0f, 1.0f });
                                           b.setSize (78);
                                           return b; }(),
          { 0.1f, 0.9f, 0.3f, 1.0f, 1.0f, 1.0f, 0.75f, 1.0f, 0.8f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        load (blob ({ 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 60.0f, 50.0f, 1.0f })); // away from the defaults
        load (c.blob);
        EXPECT_EQ (values(), c.expected) << c.what;
    }
}

TEST_F (StateTest, OutOfRangeAndNonNumericValuesAreLimited)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    load (blob ({ std::nanf (""), 1.5f, inf, -0.2f, 7.0f, std::nanf (""), 1.4f, 0.7f }));
    EXPECT_EQ (values(), (Normalised { 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.25f, 1.0f }));

    load (blob ({ 0.5f, 0.5f, 0.5f, 0.5f, -3.0f, inf, -inf, std::nanf ("") }));
    EXPECT_EQ (values(), (Normalised { 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f }));
}

// A blob cut short keeps what it holds: below the first version's 52 bytes nothing, beyond them
// every whole value, the rest at their defaults.
TEST_F (StateTest, ShortOrMissingBlobsAreReadOnlyAsFarAsTheyGo)
{
    const auto full = blob ({ 0.9f, 0.9f, 0.9f, 0.9f, 1.0f, 1.0f, 2.0f, 1.0f });
    processor->setStateInformation (full.getData(), 51);
    processor->setStateInformation (full.getData(), 0);
    processor->setStateInformation (nullptr, 72);
    processor->setStateInformation (full.getData(), -4);
    EXPECT_EQ (values(), (Normalised { 0.25f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }));

    processor->setStateInformation (full.getData(), 59); // the Stick and three bytes of Position
    EXPECT_EQ (values(), (Normalised { 0.9f, 0.9f, 0.9f, 0.9f, 0.5f, 0.0f, 0.0f, 0.0f }));
}

// The window's zoom comes back only from a blob of its version that holds one the window offers; any
// other blob opens the window at its normal size.
TEST_F (StateTest, TheWindowZoomComesBackOnlyWhenItIsOneTheWindowOffers)
{
    const auto values = StateFormat::defaultValues();
    const auto withVersion = [] (juce::MemoryBlock b, uint8_t version)
    {
        static_cast<uint8_t*> (b.getData())[32] = version;
        return b;
    };

    const struct
    {
        const char* what;
        juce::MemoryBlock blob;
        float zoom;
    } cases[] = {
        { "175 %", blob (values, 1.75f), 1.75f },
        { "200 %", blob (values, 2.0f), 2.0f },
        { "a zoom the menu does not offer", blob (values, 1.3f), 1.0f },
        { "not a number", blob (values, std::nanf ("")), 1.0f },
        { "cut before the zoom", [&] { auto b = blob (values, 1.5f); b.setSize (70); return b; }(), 1.0f },
        { "the version before the zoom, with bytes after it", withVersion (blob (values, 1.5f), 0x02), 1.0f },
        { "the first version", firstVersionBlob ({ 0.1f, 0.9f, 0.3f, 1.0f }), 1.0f },
    };

    for (const auto& c : cases)
    {
        processor->setWindowZoom (1.5f);
        load (c.blob);
        EXPECT_EQ (processor->getWindowZoom(), c.zoom) << c.what;
    }

    processor->setWindowZoom (1.25f);
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    auto other = std::make_unique<WexlaProcessor>();
    other->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (other->getWindowZoom(), 1.25f);
}

struct CountingListener : juce::ChangeListener
{
    int calls = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
};

TEST_F (StateTest, ALoadTellsListenersAfterwardsOnTheMessageThread)
{
    CountingListener listener;
    processor->addChangeListener (&listener);
    load (firstVersionBlob ({ 0.2f, 0.2f, 0.2f, 1.0f }));
    EXPECT_EQ (listener.calls, 0); // asynchronous: never inside the load
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (listener.calls, 1);
    processor->removeChangeListener (&listener);
}

struct HostListener : juce::AudioProcessorListener
{
    std::vector<std::pair<int, float>> changes;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.push_back ({ index, value }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

TEST_F (StateTest, ALoadNotifiesTheHostOfEachParameter)
{
    HostListener host;
    processor->addListener (&host);
    load (blob ({ 0.1f, 0.2f, 0.3f, 0.4f, 1.0f, 1.0f, 2.0f, 1.0f, 55.0f, 30.0f, 1.0f }));
    processor->removeListener (&host);
    EXPECT_EQ (host.changes, (std::vector<std::pair<int, float>> { { 0, 0.1f }, { 1, 0.2f }, { 2, 0.3f }, { 3, 0.4f },
                                                                  { 4, 0.5f }, { 5, 1.0f }, { 6, 0.5f }, { 7, 1.0f },
                                                                  { 8, 0.2f }, { 9, 0.3f }, { 10, 1.0f } }));
}
} // namespace
