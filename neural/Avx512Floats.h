#pragma once

#include <cstddef>
#include <immintrin.h>

namespace scorvane
{
// Internal linkage: see VectorLstmKernel.h.
namespace
{

/** Sixteen floats in an AVX-512 register. */
struct Avx512Floats
{
    using Vector = __m512;
    static constexpr std::size_t lanes = 16;

    static Vector load (const float* source) noexcept { return _mm512_loadu_ps (source); }

    /** A load that stays one load: left alone, the compiler folds it into every
        instruction that uses the value and so reads the memory once per use. */
    static Vector loadIntoRegister (const float* source) noexcept
    {
        auto v = load (source);
        asm ("" : "+v" (v));
        return v;
    }

    static void store (float* destination, Vector v) noexcept { _mm512_storeu_ps (destination, v); }
    static Vector broadcast (float x) noexcept { return _mm512_set1_ps (x); }

    static Vector add (Vector a, Vector b) noexcept { return _mm512_add_ps (a, b); }
    static Vector subtract (Vector a, Vector b) noexcept { return _mm512_sub_ps (a, b); }
    static Vector multiply (Vector a, Vector b) noexcept { return _mm512_mul_ps (a, b); }
    static Vector divide (Vector a, Vector b) noexcept { return _mm512_div_ps (a, b); }

    /** a * b + c */
    static Vector multiplyAdd (Vector a, Vector b, Vector c) noexcept { return _mm512_fmadd_ps (a, b, c); }

    /** c - a * b */
    static Vector negatedMultiplyAdd (Vector a, Vector b, Vector c) noexcept { return _mm512_fnmadd_ps (a, b, c); }

    /** Limits x to [low, high]; a NaN stays NaN (min and max return their
        second operand when either is NaN). */
    static Vector clamp (Vector x, Vector low, Vector high) noexcept
    {
        return _mm512_min_ps (high, _mm512_max_ps (low, x));
    }

    /** The bit pattern shifted left by 23, i.e. its low bits moved into the exponent field. */
    static Vector shiftIntoExponent (Vector v) noexcept
    {
        return _mm512_castsi512_ps (_mm512_slli_epi32 (_mm512_castps_si512 (v), 23));
    }

    static float sum (Vector v) noexcept { return _mm512_reduce_add_ps (v); }
};

} // namespace
} // namespace scorvane
