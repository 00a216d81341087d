#pragma once

namespace scorvane
{
// Internal linkage: see VectorLstmKernel.h.
namespace
{

/** expm1 and tanh on every lane of a vector type (ScalarFloats, GenericFloats,
    Sse2Floats, Avx2Floats, Avx512Floats). Both keep full relative accuracy near 0, so a
    tiny gate or cell value is not lost to cancellation, and both pass NaN
    through.

    Largest errors against double precision over every float with |x| <= 87
    (where the argument is not clamped), with FMA (the AVX2 and AVX-512 paths,
    the portable path on ARM) and without (SSE2, the portable path on x86);
    1 ulp = 2^-23 relative:
      expm1 (x)                   2.6 ulp with FMA; without, 1 ulp below
                                  |x| = 8, growing with |x| to 34 ulp (the
                                  rounded n ln2, see below)
      1 / (2 + expm1 (-x))        1.2e-7 absolute (the sigmoid gates)
      tanh (x)                    1.5e-7 absolute, 1.6 ulp
    tests/neural/VectorMathTest.cpp checks these bounds. */
template <class Floats>
struct VectorMath
{
    using Vector = typename Floats::Vector;

    /** e^x - 1. Beyond +-87 the argument is clamped: e^87 is still finite,
        and e^-87 is already nothing next to 1. */
    static Vector expm1 (Vector x) noexcept
    {
        x = Floats::clamp (x, Floats::broadcast (-87.0f), Floats::broadcast (87.0f));

        // x = n ln2 + r with |r| <= ln2 / 2. Adding 1.5 * 2^23 rounds x / ln2
        // to the integer n held in the low mantissa bits; the extra 127 is the
        // exponent bias, so shifting those bits into the exponent field gives 2^n.
        constexpr float roundingConstant = 12582912.0f + 127.0f;
        const auto shifted = Floats::multiplyAdd (x, Floats::broadcast (1.44269504088896341f),
                                                  Floats::broadcast (roundingConstant));
        const auto n = Floats::subtract (shifted, Floats::broadcast (roundingConstant));
        const auto powerOfTwo = Floats::shiftIntoExponent (shifted);

        // One rounded ln2 is enough: its error grows with |n|, but only where
        // e^x is so large or so small that the gates no longer feel it.
        const auto r = Floats::negatedMultiplyAdd (n, Floats::broadcast (0.693147180559945f), x);

        // expm1 (r) = r + r^2 p (r), p fitted for least relative error on |r| <= ln2 / 2.
        auto p = Floats::broadcast (1.3887035893276334e-3f);
        p = Floats::multiplyAdd (p, r, Floats::broadcast (8.36669560521841e-3f));
        p = Floats::multiplyAdd (p, r, Floats::broadcast (4.166713356971741e-2f));
        p = Floats::multiplyAdd (p, r, Floats::broadcast (1.6666541993618011e-1f));
        p = Floats::multiplyAdd (p, r, Floats::broadcast (4.999999701976776e-1f));
        const auto expm1OfR = Floats::multiplyAdd (p, Floats::multiply (r, r), r);

        // e^x - 1 = 2^n expm1 (r) + (2^n - 1)
        return Floats::multiplyAdd (powerOfTwo, expm1OfR, Floats::subtract (powerOfTwo, Floats::broadcast (1.0f)));
    }

    static Vector tanh (Vector x) noexcept
    {
        const auto e = expm1 (Floats::add (x, x));
        return Floats::divide (e, Floats::add (e, Floats::broadcast (2.0f)));
    }
};

} // namespace
} // namespace scorvane
