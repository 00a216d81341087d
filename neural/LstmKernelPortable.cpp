#include "neural/LstmKernel.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) || defined(__clang__)
    #include "neural/GenericFloats.h"
#else
    #include "neural/ScalarFloats.h"
#endif
#include "neural/VectorLstmKernel.h"

namespace scorvane
{

const LstmKernel& portableLstmKernel() noexcept
{
    // Compiler vectors where the compiler has them (NEON on Apple Silicon),
    // one lane at a time elsewhere.
#if defined(__GNUC__) || defined(__clang__)
    using Floats = GenericFloats;
#else
    using Floats = ScalarFloats;
#endif
    using Kernel = VectorLstmKernel<Floats, Floats>;
    static constexpr LstmKernel kernel { LstmKernelPath::portable, "portable",
                                         &Kernel::forward<2>, &Kernel::processResidual,
                                         &Kernel::processResidualPair, false };
    return kernel;
}

} // namespace scorvane
