#pragma once

#include <cstdint>
#include <cstring>

// Vectors wider than the baseline's are passed by value only between functions compiled for them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace wexla
{
// The natural logarithm and exponential of whole vectors of floats, in the compiler's vector types
// (the maths library's are calls, one value at a time, which loops over a block cannot vectorise).
// Both are within one unit in the last place of the exact result over the ranges given (the tests
// compare them with the maths library). They use only operations that IEEE arithmetic rounds the
// same way everywhere, so they give the same bits on every processor and system, at any vector width:
// the compressor computes every sample with them, one at a time, four or eight, and its paths agree.
namespace VectorMaths
{
    // Floats and integers, `width` of them in a vector.
    template <int width>
    struct Lanes
    {
        typedef float Floats __attribute__ ((vector_size (4 * width)));
        typedef int32_t Ints __attribute__ ((vector_size (4 * width)));
    };

    using Floats = Lanes<4>::Floats;

    template <typename V>
    constexpr int widthOf = (int) (sizeof (V) / sizeof (float));

    template <typename V>
    inline __attribute__ ((always_inline)) V load (const float* p) noexcept
    {
        V v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    template <typename V>
    inline __attribute__ ((always_inline)) void store (float* p, V v) noexcept
    {
        std::memcpy (p, &v, sizeof (v));
    }

    // For positive normal x. Zero, denormals, infinities and NaN give an unspecified value, never a
    // trap: callers select those lanes away.
    template <typename V>
    inline __attribute__ ((always_inline)) V naturalLog (V x) noexcept
    {
        using Ints = decltype (x < x);
        const auto bits = (Ints) x;

        // x = m · 2^e with m in [0.5, 1), then m moved into [√½, √2) around 1.
        auto exponent = ((bits >> 23) & 0xff) - 126;
        const auto m = (V) ((bits & 0x007fffff) | 0x3f000000);
        const Ints low = m < 0.707106781186547524f;
        exponent += low; // −1 in the lanes moved
        const V f = low ? (m + m) - 1.0f : m - 1.0f;

        const auto z = f * f;
        auto y = V {} + 7.0376836292e-2f;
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
        const auto e = __builtin_convertvector (exponent, V);
        y += -2.12194440e-4f * e;
        y += -0.5f * z;
        return f + y + 0.693359375f * e;
    }

    // For any x that is not NaN; results below about 1e-38 or above 2e38 are held there.
    template <typename V>
    inline __attribute__ ((always_inline)) V naturalExp (V x) noexcept
    {
        using Ints = decltype (x < x);
        const auto lowest = V {} - 87.3f, highest = V {} + 88.3f;
        x = x < lowest ? lowest : x;
        x = x > highest ? highest : x;

        // x = n · ln 2 + r with |r| ≤ ½ ln 2 (up to rounding), n rounded half away from zero.
        const auto scaled = x * 1.44269504088896341f;
        const auto half = V {} + 0.5f;
        const auto n = __builtin_convertvector (scaled + (scaled < 0.0f ? -half : half), Ints);
        const auto fn = __builtin_convertvector (n, V);
        auto r = x - fn * 0.693359375f;
        r = r - fn * -2.12194440e-4f;

        const auto z = r * r;
        auto p = V {} + 1.9875691500e-4f;
        p = p * r + 1.3981999507e-3f;
        p = p * r + 8.3334519073e-3f;
        p = p * r + 4.1665795894e-2f;
        p = p * r + 1.6666665459e-1f;
        p = p * r + 5.0000001201e-1f;
        p = p * z + r + 1.0f;

        return p * (V) ((n + 127) << 23);
    }

    // One value at a time, with the same rounding as in a vector.
    inline float naturalLog (float x) noexcept { return naturalLog (Floats {} + x)[0]; }
    inline float naturalExp (float x) noexcept { return naturalExp (Floats {} + x)[0]; }
} // namespace VectorMaths
} // namespace wexla

#pragma GCC diagnostic pop
