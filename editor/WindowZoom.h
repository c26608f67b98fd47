#pragma once

#include <array>

namespace wexla
{
// The sizes the window offers in its menu, as factors of its 638 × 336 design. A host's own scale
// (for a screen's pixel density) multiplies whichever is chosen.
namespace WindowZoom
{
constexpr std::array<float, 5> offered { 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };
constexpr float normal = 1.0f;

constexpr bool isOffered (float zoom) noexcept
{
    for (auto z : offered)
        if (zoom == z)
            return true;
    return false;
}
} // namespace WindowZoom
} // namespace wexla
