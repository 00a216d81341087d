#pragma once

#include "neural/OperatorFloats.h"

namespace scorvane
{
// Internal linkage: see VectorLstmKernel.h.
namespace
{

/** One float treated as a vector of one lane: the portable kernel path for a
    compiler without vector extensions (see GenericFloats). */
struct ScalarFloats : OperatorFloats<float, std::uint32_t, 1>
{
    static Vector broadcast (float x) noexcept { return x; }
    static float sum (Vector v) noexcept { return v; }
};

} // namespace
} // namespace scorvane
