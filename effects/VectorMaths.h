#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE__)
 #include <xmmintrin.h>
#endif

namespace wexla
{
// The natural logarithm and exponential of four floats at once, in the compiler's vector types (the
// maths library's are calls, one value at a time, which loops over a block cannot vectorise). Both
// are within one unit in the last place of the exact result over the ranges given (the tests compare
// them with the maths library), and give the same on every processor and system: the compressor
// computes every sample with them, one at a time or four, so its two paths agree to the bit.
namespace VectorMaths
{
    using Floats = float __attribute__ ((vector_size (16)));
    using Ints = int32_t __attribute__ ((vector_size (16)));

    constexpr int width = 4;

    inline Floats splat (float v) noexcept { return Floats { v, v, v, v }; }
    inline Ints splat (int32_t v) noexcept { return Ints { v, v, v, v }; }

    inline Floats load (const float* p) noexcept
    {
        Floats v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    inline void store (float* p, Floats v) noexcept { std::memcpy (p, &v, sizeof (v)); }

    // Correctly rounded, as std::sqrt.
    inline Floats squareRoot (Floats x) noexcept
    {
#if defined(__SSE__)
        return (Floats) _mm_sqrt_ps ((__m128) x);
#else
        return Floats { __builtin_sqrtf (x[0]), __builtin_sqrtf (x[1]), __builtin_sqrtf (x[2]), __builtin_sqrtf (x[3]) };
#endif
    }

    // For positive normal x. Zero, denormals, infinities and NaN give an unspecified value, never a
    // trap: callers select those lanes away.
    inline Floats naturalLog (Floats x) noexcept
    {
        const auto bits = (Ints) x;

        // x = m · 2^e with m in [0.5, 1), then m moved into [√½, √2) around 1.
        auto exponent = ((bits >> 23) & 0xff) - 126;
        const auto m = (Floats) ((bits & 0x007fffff) | 0x3f000000);
        const Ints low = m < 0.707106781186547524f;
        exponent += low; // −1 in the lanes moved
        const Floats f = low ? (m + m) - 1.0f : m - 1.0f;

        const auto z = f * f;
        auto y = splat (7.0376836292e-2f);
        y = y * f - 1.1514610310e-1f;
        y = y * f + 1.1676998740e-1f;
        y = y * f - 1.2420140846e-1f;
        y = y * f + 1.4249322787e-1f;
        y = y * f - 1.6668057665e-1f;
        y = y * f + 2.0000714765e-1f;
        y = y * f - 2.4999993993e-1f;
        y = y * f + 3.3333331174e-1f;
        y = y * f * z;

        // ln 2 in two parts, so that e · ln 2 adds without rounding away the polynomial's digits.
        const auto e = __builtin_convertvector (exponent, Floats);
        y += -2.12194440e-4f * e;
        y += -0.5f * z;
        return f + y + 0.693359375f * e;
    }

    // For any x that is not NaN; results below about 1e-38 or above 2e38 are held there.
    inline Floats naturalExp (Floats x) noexcept
    {
        x = x < -87.3f ? splat (-87.3f) : x;
        x = x > 88.3f ? splat (88.3f) : x;

        // x = n · ln 2 + r with |r| ≤ ½ ln 2 (up to rounding), n rounded half away from zero.
        const auto scaled = x * 1.44269504088896341f;
        const auto n = __builtin_convertvector (scaled + (scaled < 0.0f ? splat (-0.5f) : splat (0.5f)), Ints);
        const auto fn = __builtin_convertvector (n, Floats);
        auto r = x - fn * 0.693359375f;
        r = r - fn * -2.12194440e-4f;

        const auto z = r * r;
        auto p = splat (1.9875691500e-4f);
        p = p * r + 1.3981999507e-3f;
        p = p * r + 8.3334519073e-3f;
        p = p * r + 4.1665795894e-2f;
        p = p * r + 1.6666665459e-1f;
        p = p * r + 5.0000001201e-1f;
        p = p * z + r + 1.0f;

        return p * (Floats) ((n + 127) << 23);
    }

    // One value at a time, with the same rounding as four.
    inline float naturalLog (float x) noexcept { return naturalLog (splat (x))[0]; }
    inline float naturalExp (float x) noexcept { return naturalExp (splat (x))[0]; }
} // namespace VectorMaths
} // namespace wexla
