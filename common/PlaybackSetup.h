#pragma once

#include "BlockSize.h"

namespace wexla
{
// What every part is prepared for: the host's rate and the longest block it announced (the parts
// never take more than maxBlockSize samples at once).
struct PlaybackSetup
{
    double sampleRate = 44100.0;
    int maximumBlockSize = maxBlockSize;
};
} // namespace wexla
