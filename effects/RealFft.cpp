#include "RealFft.h"

#include <algorithm>
#include <mutex>
#include <new>

#include <fftw3.h>

namespace wexla
{
namespace
{
// FFTW's planner is not thread-safe; its transforms are. Constant-initialised, so that plans held by
// other objects of static duration can still be destroyed under it when the library is unloaded.
std::mutex plannerMutex;

// Transforms alive, under plannerMutex. When the last one goes, so does FFTW's planner state: it is
// held by the library's own statics, which an unloaded plug-in takes with it, about 120 KB a load.
int liveTransforms = 0;
}

AlignedFloats::AlignedFloats (size_t numFloats)
    : floats (fftwf_alloc_real (std::max<size_t> (numFloats, 1))), count (numFloats)
{
    if (floats == nullptr)
        throw std::bad_alloc();

    clear();
}

void AlignedFloats::clear() noexcept
{
    std::fill (floats.get(), floats.get() + count, 0.0f);
}

void AlignedFloats::Free::operator() (float* p) const noexcept
{
    fftwf_free (p);
}

RealFft::RealFft (int n)
    : size (n)
{
    // Plans are made on aligned scratch and applied later to other arrays of the same alignment.
    AlignedFloats real ((size_t) n), complex ((size_t) n + 2);
    auto* spectrum = reinterpret_cast<fftwf_complex*> (complex.data());

    const std::lock_guard<std::mutex> lock (plannerMutex);
    forwardPlan = fftwf_plan_dft_r2c_1d (n, real.data(), spectrum, FFTW_ESTIMATE);
    inversePlan = fftwf_plan_dft_c2r_1d (n, spectrum, real.data(), FFTW_ESTIMATE);

    if (forwardPlan == nullptr || inversePlan == nullptr)
    {
        destroyPlans();
        throw std::bad_alloc();
    }

    ++liveTransforms;
}

RealFft::~RealFft()
{
    const std::lock_guard<std::mutex> lock (plannerMutex);
    destroyPlans();

    if (--liveTransforms == 0)
        fftwf_cleanup();
}

void RealFft::destroyPlans() noexcept
{
    if (forwardPlan != nullptr)
        fftwf_destroy_plan (static_cast<fftwf_plan> (forwardPlan));

    if (inversePlan != nullptr)
        fftwf_destroy_plan (static_cast<fftwf_plan> (inversePlan));
}

void RealFft::forward (const float* in, float* re, float* im, float* work) const noexcept
{
    fftwf_execute_dft_r2c (static_cast<fftwf_plan> (forwardPlan), const_cast<float*> (in), reinterpret_cast<fftwf_complex*> (work));

    for (int bin = 0; bin <= size / 2; ++bin)
    {
        re[bin] = work[2 * bin];
        im[bin] = work[2 * bin + 1];
    }
}

void RealFft::inverse (const float* re, const float* im, float* out, float* work) const noexcept
{
    for (int bin = 0; bin <= size / 2; ++bin)
    {
        work[2 * bin] = re[bin];
        work[2 * bin + 1] = im[bin];
    }

    fftwf_execute_dft_c2r (static_cast<fftwf_plan> (inversePlan), reinterpret_cast<fftwf_complex*> (work), out);
}
} // namespace wexla
