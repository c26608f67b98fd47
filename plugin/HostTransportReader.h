#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "../engine/SongTime.h"

namespace wexla
{
// What the host's play head says at the start of a block, as the engine takes it: every value the
// host gives is passed on as it is (the engine checks them), every value it leaves out is marked
// missing. No play head, or one without a position, says nothing.
HostTransport readHostTransport (juce::AudioPlayHead* playHead) noexcept;
} // namespace wexla
