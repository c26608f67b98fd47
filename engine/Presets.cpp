#include "Presets.h"

#include <algorithm>

namespace wexla
{
namespace
{
const std::array<Preset, Presets::count> presets {{
    { "Default", Parameters::defaultValues() },
}};
} // namespace

const Preset& Presets::get (int index) noexcept
{
    return presets[(size_t) std::clamp (index, 0, count - 1)];
}
} // namespace wexla
