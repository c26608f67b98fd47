#pragma once

#include <array>
#include <cstdint>

#include <juce_core/juce_core.h>

#include "ClickBankLayout.h"

namespace wexla
{
// What the window's mouse and keys do with the stick. A press puts the stick on a ridge and plays
// it, as a note-on does, and holds the gate open until its release; a move takes the stick along
// the ridges exactly as the wheel does, the speed of the moves choosing the pressure.
struct HandGesture
{
    enum class Kind : uint8_t { press, move, release };

    Kind kind = Kind::move;
    int32_t position = 0; // along the ridges, 0 to maxPosition as the wheel's 14 bits (press and move)

    static constexpr int32_t maxPosition = ClickBankLayout::maxPosition;
};

// Hands gestures from the message thread to the audio thread without a lock: one writer, one reader,
// a fixed ring that never allocates.
class HandGestureQueue
{
public:
    static constexpr int capacity = 256;

    // Writer: false, and the gesture dropped, when the ring is full (no block has read it for a while).
    bool push (HandGesture gesture) noexcept
    {
        const auto scope = fifo.write (1);
        if (scope.blockSize1 < 1)
            return false;
        ring[(size_t) scope.startIndex1] = gesture;
        return true;
    }

    // Reader: takes at most maxCount gestures, oldest first, into out; returns how many.
    int pop (HandGesture* out, int maxCount) noexcept
    {
        const auto scope = fifo.read (std::max (0, maxCount));
        int n = 0;
        for (int i = 0; i < scope.blockSize1; ++i)
            out[n++] = ring[(size_t) (scope.startIndex1 + i)];
        for (int i = 0; i < scope.blockSize2; ++i)
            out[n++] = ring[(size_t) (scope.startIndex2 + i)];
        return n;
    }

private:
    juce::AbstractFifo fifo { capacity };
    std::array<HandGesture, capacity> ring {};
};
} // namespace wexla
