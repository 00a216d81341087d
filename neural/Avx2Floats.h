#pragma once

#include <cstddef>
#include <immintrin.h>

namespace scorvane
{
// Internal linkage: see VectorLstmKernel.h.
namespace
{

/** Eight floats in an AVX register, with FMA. */
struct Avx2Floats
{
    using Vector = __m256;
    static constexpr std::size_t lanes = 8;

    static Vector load (const float* source) noexcept { return _mm256_loadu_ps (source); }

    /** A load that stays one load: left alone, the compiler folds it into every
        instruction that uses the value and so reads the memory once per use. */
    static Vector loadIntoRegister (const float* source) noexcept
    {
        auto v = load (source);
        asm ("" : "+x" (v));
        return v;
    }

    static void store (float* destination, Vector v) noexcept { _mm256_storeu_ps (destination, v); }
    static Vector broadcast (float x) noexcept { return _mm256_set1_ps (x); }

    static Vector add (Vector a, Vector b) noexcept { return _mm256_add_ps (a, b); }
    static Vector subtract (Vector a, Vector b) noexcept { return _mm256_sub_ps (a, b); }
    static Vector multiply (Vector a, Vector b) noexcept { return _mm256_mul_ps (a, b); }
    static Vector divide (Vector a, Vector b) noexcept { return _mm256_div_ps (a, b); }

    /** a * b + c */
    static Vector multiplyAdd (Vector a, Vector b, Vector c) noexcept { return _mm256_fmadd_ps (a, b, c); }

    /** c - a * b */
    static Vector negatedMultiplyAdd (Vector a, Vector b, Vector c) noexcept { return _mm256_fnmadd_ps (a, b, c); }

    /** Limits x to [low, high]; a NaN stays NaN (min and max return their
        second operand when either is NaN). */
    static Vector clamp (Vector x, Vector low, Vector high) noexcept
    {
        return _mm256_min_ps (high, _mm256_max_ps (low, x));
    }

    /** The bit pattern shifted left by 23, i.e. its low bits moved into the exponent field. */
    static Vector shiftIntoExponent (Vector v) noexcept
    {
        return _mm256_castsi256_ps (_mm256_slli_epi32 (_mm256_castps_si256 (v), 23));
    }

    static float sum (Vector v) noexcept
    {
        const auto quads = _mm_add_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
        const auto pairs = _mm_add_ps (quads, _mm_movehl_ps (quads, quads));
        return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_shuffle_ps (pairs, pairs, 1)));
    }
};

} // namespace
} // namespace scorvane
