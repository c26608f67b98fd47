#pragma once

namespace wexla
{
// The vector instruction sets the code has loops compiled for, asked of the processor once, when the
// code is loaded, and kept in ordinary function pointers: the same on every system the plug-in
// builds for, and nothing for a sanitizer's runtime to meet before it is up.
namespace ProcessorFeatures
{
    inline bool hasAvx2() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2");
    }

    inline bool hasAvx512f() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f");
    }
} // namespace ProcessorFeatures
} // namespace wexla
