#include "neural/LstmKernel.h"

#if defined(__x86_64__)

#include <cstddef>
#include <immintrin.h>

// Everything from here to the matching pop is compiled for AVX-512F (with AVX2 + FMA), and
// runs only where LstmKernel::forPath has found all three on the CPU.
#if defined(__clang__)
#pragma clang attribute push (__attribute__ ((target ("avx512f,avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target ("avx512f,avx2,fma")
// GCC 12's own AVX-512 intrinsics trip -Wuninitialized (_mm512_undefined_ps).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include "neural/Avx2Floats.h"
#include "neural/Avx512Floats.h"
#include "neural/VectorLstmKernel.h"

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

namespace scorvane
{

const LstmKernel& avx512LstmKernel() noexcept
{
    using Kernel = VectorLstmKernel<Avx512Floats, Avx2Floats>;
    static constexpr LstmKernel kernel { LstmKernelPath::avx512, "AVX-512",
                                         &Kernel::forward<2>, &Kernel::processResidual,
                                         &Kernel::processResidualPair, false };
    return kernel;
}

} // namespace scorvane

#endif
