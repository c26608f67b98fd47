#include <gtest/gtest.h>

#include "engine/ClickBank.h"
#include "engine/ClickSampler.h"

using namespace wexla;

namespace
{
// Every instance of a process plays the one bank loaded from the compiled-in archive; each sampler
// keeps its own choice of takes.
TEST (ClickBankTest, SamplersShareTheEmbeddedBankAndKeepTheirOwnTakeChoices)
{
    const auto bank = ClickBank::embedded();
    ASSERT_NE (bank, nullptr);
    EXPECT_EQ (ClickBank::embedded(), bank) << "loaded once while held";

    using namespace ClickBankLayout;
    for (int stick = 0; stick < numSticks; ++stick)
        for (int pressure = 0; pressure < numPressures; ++pressure)
            for (int ridge = 0; ridge < numRidges; ++ridge)
                ASSERT_GE (bank->getNumTakes (programOf (stick, pressure), slotOf (ridge)), 2) << stick << pressure << ridge;

    ClickSampler first, second;
    first.useBank (bank);
    second.useBank (bank);
    EXPECT_FALSE (first.addTake (1, 1, std::make_unique<Click>())) << "a shared bank is never changed";

    // The same picks from samplers in the same state, whatever the other did in between.
    const auto program = programOf (0, 3), slot = slotOf (7);
    const auto* a = first.selectTake (program, slot);
    for (int i = 0; i < 5; ++i)
        second.selectTake (program, slot);
    ClickSampler third;
    third.useBank (bank);
    EXPECT_EQ (third.selectTake (program, slot), a);
    EXPECT_EQ (first.getLongestTakeSeconds(), third.getLongestTakeSeconds());
    EXPECT_GT (first.getLongestTakeSeconds(), 0.0);
}
} // namespace
