#include "neural/LstmKernel.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "neural/ScalarFloats.h"
#include "neural/VectorLstmKernel.h"

namespace scorvane
{

const LstmKernel& portableLstmKernel() noexcept
{
    using Kernel = VectorLstmKernel<ScalarFloats, ScalarFloats>;
    static constexpr LstmKernel kernel { LstmKernelPath::portable, "portable",
                                         &Kernel::forward<2>, &Kernel::processResidual,
                                         &Kernel::processResidualPair, false };
    return kernel;
}

} // namespace scorvane
