/*
 * Picks the compiled kernel to run. forPath returns a kernel only when the CPU check passes and
 * the kernel is built for this target. fastest tries the widest path first, keeps the first kernel
 * that forPath returns, and falls back to the portable kernel.
 */
#include "neural/LstmKernel.h"

namespace scorvane
{
namespace
{
bool cpuRuns (LstmKernelPath path) noexcept
{
#if defined(__x86_64__)
    __builtin_cpu_init(); // may run before the runtime's own initialisation
    // The AVX2 and AVX-512 kernels are both compiled for FMA, so this flag needs FMA as well, and
    // the AVX-512 case builds on it.
    const auto avx2 = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");

    switch (path)
    {
        case LstmKernelPath::portable:
        case LstmKernelPath::sse2: return true;
        case LstmKernelPath::avx2: return avx2;
        case LstmKernelPath::avx512: return avx2 && __builtin_cpu_supports ("avx512f");
    }
    return false;
#else
    // Off x86-64, only the portable kernel is built.
    return path == LstmKernelPath::portable;
#endif
}

const LstmKernel* compiledKernel (LstmKernelPath path) noexcept
{
    switch (path)
    {
        case LstmKernelPath::portable: return &portableLstmKernel();
#if defined(__x86_64__)
        case LstmKernelPath::sse2: return &sse2LstmKernel();
        case LstmKernelPath::avx2: return &avx2LstmKernel();
        case LstmKernelPath::avx512: return &avx512LstmKernel();
#else
        default: return nullptr;
#endif
    }
    return nullptr;
}

const LstmKernel& chooseFastest() noexcept
{
    // Widest first: on AMD Zen 4, AVX-512 measured about 9% faster than AVX2
    // (scripts/run-benchmarks.sh), mostly from half the instructions.
    for (auto path : { LstmKernelPath::avx512, LstmKernelPath::avx2, LstmKernelPath::sse2 })
        if (const auto* kernel = LstmKernel::forPath (path))
            return *kernel;

    return portableLstmKernel();
}
} // namespace

const LstmKernel* LstmKernel::forPath (LstmKernelPath path) noexcept
{
    return cpuRuns (path) ? compiledKernel (path) : nullptr;
}

const LstmKernel& LstmKernel::fastest() noexcept
{
    // A function-local static reference, so the CPU is probed only on the first call and later
    // calls return the kernel already chosen.
    static const LstmKernel& kernel = chooseFastest();
    return kernel;
}

} // namespace scorvane
