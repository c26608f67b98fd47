#pragma once

namespace wexla
{
// What the scrape performance plays its clicks on: the sampler in the instrument, a recorder in tests.
class ClickPlayer
{
public:
    virtual ~ClickPlayer() = default;

    // Starts a take of the click in slot of program (ClickBankLayout) at sampleOffset within the
    // current block.
    virtual void triggerClick (int program, int slot, int sampleOffset) = 0;
};
} // namespace wexla
