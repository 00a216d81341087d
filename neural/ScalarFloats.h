#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace scorvane
{
// Internal linkage: see VectorLstmKernel.h.
namespace
{

/** One float treated as a vector of one lane, for the portable kernel path. */
struct ScalarFloats
{
    using Vector = float;
    static constexpr std::size_t lanes = 1;

    static Vector load (const float* source) noexcept { return *source; }
    static Vector loadIntoRegister (const float* source) noexcept { return *source; }
    static void store (float* destination, Vector v) noexcept { *destination = v; }
    static Vector broadcast (float x) noexcept { return x; }

    static Vector add (Vector a, Vector b) noexcept { return a + b; }
    static Vector subtract (Vector a, Vector b) noexcept { return a - b; }
    static Vector multiply (Vector a, Vector b) noexcept { return a * b; }
    static Vector divide (Vector a, Vector b) noexcept { return a / b; }

    /** a * b + c */
    static Vector multiplyAdd (Vector a, Vector b, Vector c) noexcept { return a * b + c; }

    /** c - a * b */
    static Vector negatedMultiplyAdd (Vector a, Vector b, Vector c) noexcept { return c - a * b; }

    /** Limits x to [low, high]; a NaN stays NaN. */
    static Vector clamp (Vector x, Vector low, Vector high) noexcept
    {
        return x < low ? low : (x > high ? high : x);
    }

    /** The bit pattern shifted left by 23, i.e. its low bits moved into the exponent field. */
    static Vector shiftIntoExponent (Vector v) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &v, sizeof bits);
        bits <<= 23;
        std::memcpy (&v, &bits, sizeof bits);
        return v;
    }

    static float sum (Vector v) noexcept { return v; }
};

} // namespace
} // namespace scorvane
