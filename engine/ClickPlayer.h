#pragma once

namespace wexla
{
// What the scrape performance plays its clicks on: the sampler in the instrument, a recorder in tests.
class ClickPlayer
{
public:
    virtual ~ClickPlayer() = default;

    // Starts slot's click of instrument at sampleOffset within the current block.
    virtual void triggerClick (int instrument, int slot, int sampleOffset) = 0;
};
} // namespace wexla
