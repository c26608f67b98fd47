#pragma once

namespace wexla
{
// The longest block any part of the instrument processes at once: the size of its per-sample buffers
// (event arrays, voice mix, room buffers). Longer host blocks are processed in slices of this size.
constexpr int maxBlockSize = 10000;
} // namespace wexla
