#pragma once

#include "neural/OperatorFloats.h"

namespace scorvane
{
// Internal linkage: see VectorLstmKernel.h.
namespace
{

typedef float GenericVector __attribute__ ((vector_size (16)));
typedef std::uint32_t GenericBits __attribute__ ((vector_size (16)));

/** Four floats in the compiler's own vector type (GCC and Clang vector
    extensions), for the portable kernel path: the compiler maps it to NEON on
    ARM (Apple Silicon) and to SSE on x86, with no instruction set named here.
    Where the target has fused multiply-adds (every ARM64 CPU) the compiler
    may fuse them. */
struct GenericFloats : OperatorFloats<GenericVector, GenericBits, 4>
{
    static Vector broadcast (float x) noexcept { return Vector { x, x, x, x }; }
    static float sum (Vector v) noexcept { return (v[0] + v[1]) + (v[2] + v[3]); }
};

} // namespace
} // namespace scorvane
