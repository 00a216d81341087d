#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace scorvane
{
// Internal linkage: see VectorLstmKernel.h.
namespace
{

/** The operations of a lane type (see VectorMath) for a Vector that has the
    ordinary arithmetic and comparison operators: a plain float, or a vector
    of the compiler's own. Bits is the unsigned integer type of the same
    shape. A lane type adds broadcast and sum. */
template <class VectorType, class BitsType, std::size_t laneCount>
struct OperatorFloats
{
    using Vector = VectorType;
    using Bits = BitsType;
    static constexpr std::size_t lanes = laneCount;

    static Vector load (const float* source) noexcept
    {
        Vector v;
        std::memcpy (&v, source, sizeof v);
        return v;
    }

    static Vector loadIntoRegister (const float* source) noexcept { return load (source); }
    static void store (float* destination, Vector v) noexcept { std::memcpy (destination, &v, sizeof v); }

    static Vector add (Vector a, Vector b) noexcept { return a + b; }
    static Vector subtract (Vector a, Vector b) noexcept { return a - b; }
    static Vector multiply (Vector a, Vector b) noexcept { return a * b; }
    static Vector divide (Vector a, Vector b) noexcept { return a / b; }

    /** a * b + c; the compiler may fuse it where the target has fused multiply-adds. */
    static Vector multiplyAdd (Vector a, Vector b, Vector c) noexcept { return a * b + c; }

    /** c - a * b */
    static Vector negatedMultiplyAdd (Vector a, Vector b, Vector c) noexcept { return c - a * b; }

    /** Limits x to [low, high]; a NaN stays NaN (it compares false both ways). */
    static Vector clamp (Vector x, Vector low, Vector high) noexcept
    {
        x = x < low ? low : x;
        return x > high ? high : x;
    }

    /** The bit pattern shifted left by 23, i.e. its low bits moved into the exponent field. */
    static Vector shiftIntoExponent (Vector v) noexcept
    {
        Bits bits;
        std::memcpy (&bits, &v, sizeof bits);
        bits <<= 23;
        std::memcpy (&v, &bits, sizeof v);
        return v;
    }
};

} // namespace
} // namespace scorvane
