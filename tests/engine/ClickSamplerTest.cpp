/*
 * Tests ClickSampler's voices, take selection and real-time behaviour. The fixture owns one
 * sampler, renders a block and keeps its left channel, and files copies of a TestClick record into
 * a slot with each take one frame shorter than the last, so takeOf recovers which take a pick was
 * from its length alone. The voice tests compare rendered samples with a model of linear
 * interpolation under a linear fade at voiceGain; others check the 64-voice pool, slot limits, the
 * rand-driven take order and that triggering, processing and reset allocate nothing. A last test
 * checks that the allocation counter itself sees new, malloc and a HeapBlock.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <juce_core/juce_core.h>

#include "engine/ClickSampler.h"
#include "support/AllocationCounter.h"
#include "support/TestClicks.h"

using namespace wexla;

namespace
{
struct SamplerFixture : ::testing::Test
{
    std::unique_ptr<ClickSampler> sampler = std::make_unique<ClickSampler>();

    // Renders a block and returns its left channel.
    std::vector<float> render (int numSamples)
    {
        std::vector<float> left ((size_t) numSamples), right ((size_t) numSamples);
        sampler->process (left.data(), right.data(), numSamples);
        return left;
    }

    void setRate (double rate) { sampler->prepare ({ rate, 512 }); }

    // Files copies of a record into a slot as its takes, each told apart by its frame count.
    void fillSlot (int program, int slot, const Click& record, int takes)
    {
        for (int i = 0; i < takes; ++i)
        {
            auto copy = std::make_unique<Click> (record);
            // Take i is i frames shorter than the record, so takeOf gives record.numFrames −
            // picked->numFrames = i back.
            copy->numFrames = record.numFrames - i;
            ASSERT_TRUE (sampler->addTake (program, slot, std::move (copy)));
        }
    }

    int takeOf (const Click* picked, const Click& record) const { return record.numFrames - picked->numFrames; }
};

TEST_F (SamplerFixture, AVoiceStartedAtOffsetKIsSilentBeforeKAndPlaysOneFrameLate)
{
    TestClick click (TestClick::ramp (200));
    const int k = 37;
    sampler->play (click.record, k);

    const auto out = render (100);
    // The output before the start offset stays exactly zero, not merely quiet.
    for (int i = 0; i < k; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;

    // At rate 1, output n after the start is frame n under the envelope 1 - (n + 1) / N, at gain 0.7.
    for (int n = 0; n < 100 - k; ++n)
    {
        // With N = 200 the first sounding sample, n = 0, is already scaled by 1 − 1/200 = 0.995.
        const float envelope = 1.0f - (float) (n + 1) / 200.0f;
        EXPECT_NEAR (out[(size_t) (k + n)], click.value (n) * envelope * ClickSampler::voiceGain, 1e-6f) << n;
    }
}

TEST_F (SamplerFixture, ResamplesTo48kHzByLinearInterpolationAndLastsTheExpectedTime)
{
    TestClick click (TestClick::ramp (300));
    setRate (48000.0);
    sampler->play (click.record, 0);
    // At this output rate the voice steps 0.91875 record frames per output sample.
    ASSERT_FLOAT_EQ (sampler->getVoice (0).getRate(), 0.91875f);

    const auto out = render (400);
    // Playback ends once the read position passes frame N − 2, the last one with a neighbour to
    // interpolate towards: ceil (298 / 0.91875) = ceil (324.35) = 325 output samples.
    const int expectedLength = (int) std::ceil ((300.0 - 2.0) / 0.91875);

    for (int n = 0; n < expectedLength; ++n)
    {
        // Output n reads at (n + 1) × step − 1, so n = 0 reads at −0.08125, between frame −1 and
        // frame 0, with t = 0.91875.
        const double at = (n + 1) * (double) 0.91875f - 1.0;
        const int f = (int) std::floor (at);
        const float t = (float) (at - f);
        // The fade follows the read position plus one, over N, so it reaches zero at the end of
        // the record.
        const float envelope = 1.0f - (float) ((n + 1) * (double) 0.91875f) / 300.0f;
        const float expected = (click.value (f + 1) * t + click.value (f) * (1.0f - t)) * envelope * ClickSampler::voiceGain;
        ASSERT_NEAR (out[(size_t) n], expected, 2e-5f) << n;
    }

    // The sample two before the computed end is still audible, so the silence after it comes from
    // the voice ending, not from an early fade to zero.
    EXPECT_NE (out[(size_t) expectedLength - 2], 0.0f);
    for (int n = expectedLength; n < 400; ++n)
        ASSERT_EQ (out[(size_t) n], 0.0f) << n;
    EXPECT_EQ (sampler->getNumSoundingVoices(), 0);
    EXPECT_FALSE (sampler->hasSoundingVoices());
}

TEST_F (SamplerFixture, NegativeOffsetsStartAtOnce)
{
    TestClick click (TestClick::ramp (200));

    sampler->play (click.record, -10);
    const auto out = render (20);
    // A negative offset is treated as zero: the first output is frame 0 under the n = 0 envelope
    // of 1 − 1/200.
    EXPECT_NEAR (out[0], click.value (0) * (1.0f - 1.0f / 200.0f) * ClickSampler::voiceGain, 1e-6f);
}

TEST_F (SamplerFixture, TheSixtyFifthClickTakesOverTheSixtyFourth)
{
    TestClick quiet (std::vector<int32_t> (500, 100));
    TestClick loud (std::vector<int32_t> (500, 20000));

    // Sixty-four voices fill the pool; the next start takes over voice 63 instead of being
    // dropped, and that voice becomes the last started.
    for (int i = 0; i < 64; ++i)
        sampler->play (quiet.record, 0);
    sampler->play (loud.record, 0);

    EXPECT_EQ (sampler->getNumSoundingVoices(), 64);
    EXPECT_EQ (sampler->getVoice (63).getClick(), &loud.record);
    EXPECT_EQ (sampler->getVoice (62).getClick(), &quiet.record);
    EXPECT_EQ (sampler->getLastStartedVoice(), &sampler->getVoice (63));
}

TEST_F (SamplerFixture, SlotsHoldTheirTakesUpToTheLimit)
{
    TestClick click (TestClick::ramp (100));
    fillSlot (4, 1, click.record, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (takeOf (sampler->selectTake (4, 1), click.record), 0);

    // A slot already holding maxTakes refuses another take, as do a program or slot index equal to
    // its count, and the slot keeps exactly maxTakes.
    fillSlot (5, 2, click.record, ClickBankLayout::maxTakes);
    EXPECT_FALSE (sampler->addTake (5, 2, std::make_unique<Click> (click.record)));
    EXPECT_FALSE (sampler->addTake (ClickSampler::numPrograms, 1, std::make_unique<Click> (click.record)));
    EXPECT_FALSE (sampler->addTake (1, ClickSampler::numSlots, std::make_unique<Click> (click.record)));
    EXPECT_EQ (sampler->getNumTakes (5, 2), ClickBankLayout::maxTakes);

    // An empty slot and a program index on either side of the range give nullptr instead of a
    // take.
    EXPECT_EQ (sampler->selectTake (4, 2), nullptr);
    EXPECT_EQ (sampler->selectTake (200, 1), nullptr);
    EXPECT_EQ (sampler->selectTake (-1, 1), nullptr);
}

TEST_F (SamplerFixture, TakesFollowTheUnseededCLibrarySequenceAndNeverRepeat)
{
    TestClick click (TestClick::ramp (100));
    fillSlot (1, 1, click.record, 5);

    // The expected picks are rebuilt with the same rand() calls the sampler makes, one per pick;
    // when rand() % 5 equals the previous take the next take is used instead, so last 2 with r 2
    // gives 3, and last 4 with r 4 gives 0.
    std::srand (1); // the C library's state when nothing has seeded it
    // Starting last at 0 means even the first pick treats take 0 as the one just played.
    int last = 0;
    for (int i = 0; i < 200; ++i)
    {
        const int r = std::rand() % 5;
        const int expected = r == last ? (last + 1) % 5 : r;
        const int picked = takeOf (sampler->selectTake (1, 1), click.record);
        ASSERT_EQ (picked, expected) << i;
        ASSERT_NE (picked, last);
        last = picked;
    }
}

TEST_F (SamplerFixture, StoppingAllVoicesSilencesThemAndFreesThePool)
{
    TestClick click (TestClick::ramp (1000));
    for (int i = 0; i < 10; ++i)
        sampler->play (click.record, i);
    render (64);

    // reset stops every voice at once and returns all of them to the pool, so the next play finds
    // a free voice.
    sampler->reset();
    EXPECT_EQ (sampler->getNumSoundingVoices(), 0);
    for (auto v : render (64))
        EXPECT_EQ (v, 0.0f);

    sampler->play (click.record, 0);
    EXPECT_EQ (sampler->getNumSoundingVoices(), 1);
}

TEST_F (SamplerFixture, StartingAndRenderingVoicesAllocatesNothing)
{
    TestClick click (TestClick::ramp (3000));
    fillSlot (1, 1, click.record, 1);

    std::vector<float> left (4096), right (4096);
    // Counting starts here, after the vectors and the filled slot exist; eighty triggers are more
    // than the 64 voices, so taking over a voice is covered too.
    AllocationCounter::Scope scope;
    for (int i = 0; i < 80; ++i)
        sampler->triggerClick (1, 1, i * 7);
    sampler->process (left.data(), right.data(), 4096);
    sampler->reset();
    EXPECT_EQ (scope.count(), 0u);
}

TEST_F (SamplerFixture, UnusableRecordsStartNothing)
{
    TestClick click (TestClick::ramp (100));
    Click noEntry = click.record;
    noEntry.entry = nullptr;
    Click tooManyChannels = click.record;
    tooManyChannels.numChannels = 3;

    // A record with no entry or with three channels starts no voice, and neither do a negative
    // program or a slot of 500.
    sampler->play (noEntry, 0);
    sampler->play (tooManyChannels, 0);
    sampler->triggerClick (-1, 1, 0);
    sampler->triggerClick (1, 500, 0);
    EXPECT_EQ (sampler->getNumSoundingVoices(), 0);
}
} // namespace

namespace
{
TEST (AllocationCounterTest, CountsOperatorNewAndMalloc)
{
    AllocationCounter::Scope scope;
    // Volatile, so that the compiler cannot drop the pairs of allocation and release.
    int* volatile fromNew = new int (3);
    delete fromNew;
    void* volatile fromMalloc = std::malloc (16);
    std::free (fromMalloc);
    juce::HeapBlock<float> block (64);
    // The block's address escapes, or clang removes an allocation that is only written and read.
    float* volatile escaped = block.get();
    (void) escaped;
    // One each from new, malloc and the HeapBlock.
    EXPECT_EQ (scope.count(), 3u);
}
} // namespace
