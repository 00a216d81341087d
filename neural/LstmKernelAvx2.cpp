#include "neural/LstmKernel.h"

#if defined(__x86_64__)

#include <cstddef>
#include <immintrin.h>

// Everything from here to the matching pop is compiled for AVX2 + FMA, and
// runs only where LstmKernel::forPath has found both on the CPU.
#if defined(__clang__)
#pragma clang attribute push (__attribute__ ((target ("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target ("avx2,fma")
#endif

#include "neural/Avx2Floats.h"
#include "neural/VectorLstmKernel.h"

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace scorvane
{

const LstmKernel& avx2LstmKernel() noexcept
{
    using Kernel = VectorLstmKernel<Avx2Floats, Avx2Floats>;
    static constexpr LstmKernel kernel { LstmKernelPath::avx2, "AVX2+FMA",
                                         &Kernel::forward<2>, &Kernel::processResidual,
                                         &Kernel::processResidualPair, false };
    return kernel;
}

} // namespace scorvane

#endif
