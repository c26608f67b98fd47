#pragma once

#include <cstddef>
#include <memory>

namespace wexla
{
// Floats on the alignment FFTW's transforms were planned for, cleared on allocation. Every buffer a
// RealFft reads or writes comes from here, at offsets that are multiples of alignedStride (floats).
class AlignedFloats
{
public:
    static constexpr size_t alignedStride = 16;

    AlignedFloats() = default;
    explicit AlignedFloats (size_t numFloats);

    float* data() noexcept { return floats.get(); }
    const float* data() const noexcept { return floats.get(); }
    size_t size() const noexcept { return count; }
    void clear() noexcept;

    // n rounded up to a multiple of alignedStride.
    static size_t roundUp (size_t n) noexcept { return (n + alignedStride - 1) / alignedStride * alignedStride; }

private:
    struct Free
    {
        void operator() (float*) const noexcept;
    };

    std::unique_ptr<float[], Free> floats;
    size_t count = 0;
};

// Out-of-place real transforms of one power-of-two size on FFTW's single-precision library, planned
// without measuring (quick to make). Spectra are split: size / 2 + 1 real parts, and as many imaginary
// parts elsewhere, which keeps the arithmetic on them simple for vector code. Plans are made and
// destroyed under a lock of the process; transforming is wait-free and allocates nothing, and one
// RealFft may be used by several threads at once.
class RealFft
{
public:
    explicit RealFft (int size);
    ~RealFft();

    int getSize() const noexcept { return size; }

    // work: size + 2 floats of scratch.
    void forward (const float* in, float* re, float* im, float* work) const noexcept;

    // Unnormalised: the result is size times the signal.
    void inverse (const float* re, const float* im, float* out, float* work) const noexcept;

private:
    void destroyPlans() noexcept; // with the planner lock held

    int size;
    void* forwardPlan = nullptr;
    void* inversePlan = nullptr;

    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;
};
} // namespace wexla
