#pragma once

#include <cstddef>
#include <emmintrin.h>

namespace scorvane
{
// Internal linkage: see VectorLstmKernel.h.
namespace
{

/** Four floats in an SSE2 register. Without FMA, multiply-adds round twice. */
struct Sse2Floats
{
    using Vector = __m128;
    static constexpr std::size_t lanes = 4;

    static Vector load (const float* source) noexcept { return _mm_loadu_ps (source); }

    /** A load that stays one load: left alone, the compiler folds it into every
        instruction that uses the value and so reads the memory once per use. */
    static Vector loadIntoRegister (const float* source) noexcept
    {
        auto v = load (source);
        asm ("" : "+x" (v));
        return v;
    }

    static void store (float* destination, Vector v) noexcept { _mm_storeu_ps (destination, v); }
    static Vector broadcast (float x) noexcept { return _mm_set1_ps (x); }

    static Vector add (Vector a, Vector b) noexcept { return _mm_add_ps (a, b); }
    static Vector subtract (Vector a, Vector b) noexcept { return _mm_sub_ps (a, b); }
    static Vector multiply (Vector a, Vector b) noexcept { return _mm_mul_ps (a, b); }
    static Vector divide (Vector a, Vector b) noexcept { return _mm_div_ps (a, b); }

    /** a * b + c */
    static Vector multiplyAdd (Vector a, Vector b, Vector c) noexcept { return _mm_add_ps (_mm_mul_ps (a, b), c); }

    /** c - a * b */
    static Vector negatedMultiplyAdd (Vector a, Vector b, Vector c) noexcept { return _mm_sub_ps (c, _mm_mul_ps (a, b)); }

    /** Limits x to [low, high]; a NaN stays NaN (min and max return their
        second operand when either is NaN). */
    static Vector clamp (Vector x, Vector low, Vector high) noexcept
    {
        return _mm_min_ps (high, _mm_max_ps (low, x));
    }

    /** The bit pattern shifted left by 23, i.e. its low bits moved into the exponent field. */
    static Vector shiftIntoExponent (Vector v) noexcept
    {
        return _mm_castsi128_ps (_mm_slli_epi32 (_mm_castps_si128 (v), 23));
    }

    static float sum (Vector v) noexcept
    {
        const auto pairs = _mm_add_ps (v, _mm_movehl_ps (v, v));
        return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_shuffle_ps (pairs, pairs, 1)));
    }
};

} // namespace
} // namespace scorvane
