#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Click.h"
#include "ClickBankLayout.h"

namespace wexla
{
// The takes of every click, filed by program (stick and pressure) and slot (ridge). Filled once, then
// only read: one bank serves every sampler of a process that plays the compiled-in clicks, however
// many instances a host makes (embedded()).
class ClickBank
{
public:
    static constexpr int numPrograms = 1 + ClickBankLayout::programOf (ClickBankLayout::numSticks - 1, ClickBankLayout::numPressures - 1);
    static constexpr int numSlots = 1 + ClickBankLayout::slotOf (ClickBankLayout::numRidges - 1);

    ClickBank();

    // Files a take into a slot; the bank owns it from now on. False (and the take dropped) when the
    // slot is full or out of range.
    bool addTake (int program, int slot, std::unique_ptr<Click> take);

    int getNumTakes (int program, int slot) const noexcept;
    // Take index of a slot (0 to getNumTakes - 1), or null.
    const Click* getTake (int program, int slot, int take) const noexcept;
    // The most frames of any take filed.
    int32_t getLongestTakeFrames() const noexcept { return longestTakeFrames; }

    // The compiled-in click archive, loaded by the first caller of a process and shared while anyone
    // holds it (and the latest also while nobody does, for hosts that delete an instance before they
    // make the next). Not on the audio thread: it may load under a lock.
    static std::shared_ptr<const ClickBank> embedded();

private:
    std::array<std::array<std::array<const Click*, ClickBankLayout::maxTakes>, numSlots>, numPrograms> takes {};
    std::array<std::array<int32_t, numSlots>, numPrograms> counts {};
    std::vector<std::unique_ptr<Click>> ownedTakes;
    int32_t longestTakeFrames = 0;
};
} // namespace wexla
