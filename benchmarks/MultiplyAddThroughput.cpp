/*
 * Measures how many vector operations per second each kernel path's instructions sustain, using
 * inline-assembly loops timed by bestRate, then divides by the measured clock to get per-cycle
 * figures. The register tests give each of twelve independent accumulators the same constant
 * operands. The streamed tests read a 41-by-160 float array from memory, ten vectors at a time, as
 * a network step reads its weights. A zero clock, a path that LstmKernel::forPath does not return,
 * or any build off x86-64 gives 0.
 */
#include "MultiplyAddThroughput.h"

#include "BestRate.h"

#include <immintrin.h>

namespace
{
using scorvane::LstmKernelPath;

constexpr int repeats = 1000;
constexpr int groupsPerRepeat = 10;
constexpr int accumulators = 12;
// 1000 x 10 x 12 = 120,000 vector operations are timed per run.
constexpr double vectorOperationsPerRun = (double) repeats * groupsPerRepeat * accumulators;

#if defined(__x86_64__)
// One group: each of the twelve accumulators gets one operation with the same
// constant operands, so no operation waits for another of the same group.
#define SCORVANE_TWELVE(op) \
    op " %12, %13, %0\n\t" op " %12, %13, %1\n\t" op " %12, %13, %2\n\t" op " %12, %13, %3\n\t" \
    op " %12, %13, %4\n\t" op " %12, %13, %5\n\t" op " %12, %13, %6\n\t" op " %12, %13, %7\n\t" \
    op " %12, %13, %8\n\t" op " %12, %13, %9\n\t" op " %12, %13, %10\n\t" op " %12, %13, %11\n\t"

// The accumulators are operands %0 to %11, each read and written. The two inputs follow as %12 and
// %13.
#define SCORVANE_ACCUMULATORS(v) \
    "+" v (a[0]), "+" v (a[1]), "+" v (a[2]), "+" v (a[3]), "+" v (a[4]), "+" v (a[5]), \
    "+" v (a[6]), "+" v (a[7]), "+" v (a[8]), "+" v (a[9]), "+" v (a[10]), "+" v (a[11])

// Plain functions, not lambdas: a lambda does not take its caller's target.
__attribute__ ((target ("avx512f"))) void zmmMultiplyAdds()
{
    // One times zero adds nothing, so every accumulator stays 0 for the whole run and never holds
    // a denormal or infinite value.
    __m512 a[accumulators] = {}, one = _mm512_set1_ps (1.0f), zero = _mm512_setzero_ps();
    for (int i = 0; i < repeats; ++i)
        asm volatile (".rept 10\n\t" SCORVANE_TWELVE ("vfmadd231ps") ".endr"
                      : SCORVANE_ACCUMULATORS ("v") : "v"(one), "v"(zero));
}

__attribute__ ((target ("avx2,fma"))) void ymmMultiplyAdds()
{
    __m256 a[accumulators] = {}, one = _mm256_set1_ps (1.0f), zero = _mm256_setzero_ps();
    for (int i = 0; i < repeats; ++i)
        asm volatile (".rept 10\n\t" SCORVANE_TWELVE ("vfmadd231ps") ".endr"
                      : SCORVANE_ACCUMULATORS ("x") : "x"(one), "x"(zero));
}

/** Six accumulators multiplied and six added. */
void xmmMultipliesAndAdds()
{
    // Multiplying by one keeps six accumulators at 0. The six that are added to grow by 1 per add,
    // reaching at most 10,000, which a float holds exactly.
    __m128 a[accumulators] = {}, one = _mm_set1_ps (1.0f);
    // Each group is six multiplies and six adds, counted as twelve operations; vectorsPerCycle
    // halves the rate to count pairs.
    for (int i = 0; i < repeats; ++i)
        asm volatile (".rept 10\n\t"
                      "mulps %12, %0\n\taddps %12, %1\n\tmulps %12, %2\n\taddps %12, %3\n\t"
                      "mulps %12, %4\n\taddps %12, %5\n\tmulps %12, %6\n\taddps %12, %7\n\t"
                      "mulps %12, %8\n\taddps %12, %9\n\tmulps %12, %10\n\taddps %12, %11\n\t"
                      ".endr"
                      : SCORVANE_ACCUMULATORS ("x") : "x"(one));
}

// A network's weights (41 rows of 160 gate rows), read once per pass in
// order as a step reads them: with ten accumulators and one broadcast input.
alignas (64) float streamedWeights[41 * 160];
// The array is 6,560 floats, or 26,240 bytes. That is 410 vectors of 16 floats or 820 vectors of
// 8, which means 41 or 82 passes of ten vectors.
constexpr int streamRepeats = 20;
// 20 x 41 x 10 = 8,200 512-bit vectors per run.
constexpr double streamedVectorsPerRun512 = streamRepeats * 41.0 * 10.0;
// 20 x 82 x 10 = 16,400 256-bit vectors per run.
constexpr double streamedVectorsPerRun256 = streamRepeats * 82.0 * 10.0;

// ecx counts the passes. rows is 26,240 / 640 = 41 for zmm, or 26,240 / 320 = 82 for ymm, and p
// advances ten vectors per pass. p restarts at the start of the array on each repeat. The memory
// clobber tells the compiler that the block reads memory.
#define SCORVANE_STREAM(offsets) \
    for (int i = 0; i < streamRepeats; ++i) \
    { \
        const float* p = streamedWeights; \
        asm volatile ("mov %[rows], %%ecx\n1:\n\t" offsets "add %[stride], %[p]\n\tdec %%ecx\n\tjnz 1b\n\t" \
                      : [p] "+r"(p), "+v"(a[0]), "+v"(a[1]), "+v"(a[2]), "+v"(a[3]), "+v"(a[4]), "+v"(a[5]), \
                        "+v"(a[6]), "+v"(a[7]), "+v"(a[8]), "+v"(a[9]) \
                      : [b] "v"(b), [rows] "i"(sizeof (streamedWeights) / (10 * sizeof (a[0]))), \
                        [stride] "i"(10 * sizeof (a[0])) \
                      : "ecx", "memory"); \
    }

__attribute__ ((target ("avx512f"))) void zmmStreamedMultiplyAdds()
{
    // The static array is all zero, so the accumulators stay 0 while b broadcasts one input value,
    // as a step does.
    __m512 a[10] = {}, b = _mm512_set1_ps (1.0f);
    SCORVANE_STREAM ("vfmadd231ps 0(%[p]), %[b], %1\n\tvfmadd231ps 64(%[p]), %[b], %2\n\t"
                     "vfmadd231ps 128(%[p]), %[b], %3\n\tvfmadd231ps 192(%[p]), %[b], %4\n\t"
                     "vfmadd231ps 256(%[p]), %[b], %5\n\tvfmadd231ps 320(%[p]), %[b], %6\n\t"
                     "vfmadd231ps 384(%[p]), %[b], %7\n\tvfmadd231ps 448(%[p]), %[b], %8\n\t"
                     "vfmadd231ps 512(%[p]), %[b], %9\n\tvfmadd231ps 576(%[p]), %[b], %10\n\t")
}

__attribute__ ((target ("avx2,fma"))) void ymmStreamedMultiplyAdds()
{
    __m256 a[10] = {}, b = _mm256_set1_ps (1.0f);
    SCORVANE_STREAM ("vfmadd231ps 0(%[p]), %[b], %1\n\tvfmadd231ps 32(%[p]), %[b], %2\n\t"
                     "vfmadd231ps 64(%[p]), %[b], %3\n\tvfmadd231ps 96(%[p]), %[b], %4\n\t"
                     "vfmadd231ps 128(%[p]), %[b], %5\n\tvfmadd231ps 160(%[p]), %[b], %6\n\t"
                     "vfmadd231ps 192(%[p]), %[b], %7\n\tvfmadd231ps 224(%[p]), %[b], %8\n\t"
                     "vfmadd231ps 256(%[p]), %[b], %9\n\tvfmadd231ps 288(%[p]), %[b], %10\n\t")
}
#undef SCORVANE_STREAM

// Uses 300 runs instead of bestRate's default of 1000.
double vectorOperationsPerSecond (void (*operations)())
{
    return bestRate (vectorOperationsPerRun, operations, 300);
}
#undef SCORVANE_TWELVE
#undef SCORVANE_ACCUMULATORS
#endif
} // namespace

// Floats per vector for 512, 256 and 128 bits; the portable path counts as 4.
int MultiplyAddThroughput::lanes (LstmKernelPath path) noexcept
{
    switch (path)
    {
        case LstmKernelPath::avx512: return 16;
        case LstmKernelPath::avx2: return 8;
        case LstmKernelPath::sse2:
        case LstmKernelPath::portable: return 4;
    }
    return 4;
}

double MultiplyAddThroughput::vectorsPerCycle (LstmKernelPath path, double clockHz)
{
    // Returns zero for an unmeasured clock or for a path with no kernel here, so unusable paths
    // get no figure.
    if (clockHz <= 0.0 || scorvane::LstmKernel::forPath (path) == nullptr)
        return 0.0;

#if defined(__x86_64__)
    switch (path)
    {
        case LstmKernelPath::avx512: return vectorOperationsPerSecond (zmmMultiplyAdds) / clockHz;
        case LstmKernelPath::avx2: return vectorOperationsPerSecond (ymmMultiplyAdds) / clockHz;
        case LstmKernelPath::sse2:
        // A pair is one multiply and one add, which are two of the counted operations.
        case LstmKernelPath::portable: return 0.5 * vectorOperationsPerSecond (xmmMultipliesAndAdds) / clockHz;
    }
#endif
    return 0.0;
}

double MultiplyAddThroughput::perCycle (LstmKernelPath path, double clockHz)
{
    // For example, 2 vectors per cycle on avx512 give 32 multiply-adds per cycle.
    return vectorsPerCycle (path, clockHz) * lanes (path);
}

double MultiplyAddThroughput::streamedVectorsPerCycle (LstmKernelPath path, double clockHz)
{
    if (clockHz <= 0.0 || scorvane::LstmKernel::forPath (path) == nullptr)
        return 0.0;

#if defined(__x86_64__)
    switch (path)
    {
        // Each run passes through the 26 KB array 20 times.
        case LstmKernelPath::avx512: return bestRate (streamedVectorsPerRun512, zmmStreamedMultiplyAdds, 300) / clockHz;
        case LstmKernelPath::avx2: return bestRate (streamedVectorsPerRun256, ymmStreamedMultiplyAdds, 300) / clockHz;
        case LstmKernelPath::sse2:
        // No streamed loop exists for these paths.
        case LstmKernelPath::portable: return 0.0;
    }
#endif
    return 0.0;
}
