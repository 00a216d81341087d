#include "neural/LstmKernel.h"

#if defined(__x86_64__)

#include <cstddef>
#include <emmintrin.h>

// SSE2 is part of x86-64 itself, so this path needs no run-time check and no pragma.
#include "neural/Sse2Floats.h"
#include "neural/VectorLstmKernel.h"

namespace scorvane
{

const LstmKernel& sse2LstmKernel() noexcept
{
    using Kernel = VectorLstmKernel<Sse2Floats, Sse2Floats>;
    static constexpr LstmKernel kernel { LstmKernelPath::sse2, "SSE2",
                                         &Kernel::forward<2>, &Kernel::processResidual,
                                         &Kernel::processResidualPair, false };
    return kernel;
}

} // namespace scorvane

#endif
