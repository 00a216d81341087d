#include "neural/GenericFloats.h"
#include "neural/ScalarFloats.h"
#include "neural/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
using scorvane::GenericFloats;
using scorvane::ScalarFloats;

/** The scalar lane with every multiply-add fused into one rounding, as the
    AVX2 and AVX-512 paths compute it. */
struct FusedScalarFloats : ScalarFloats
{
    static Vector multiplyAdd (Vector a, Vector b, Vector c) noexcept { return std::fma (a, b, c); }
    static Vector negatedMultiplyAdd (Vector a, Vector b, Vector c) noexcept { return std::fma (-a, b, c); }
};

constexpr double ulp = 1.0 / (1 << 23); // relative

/** The gates' own formulas (weights come pre-scaled by -1 or 2), on the
    first lane of each lane type. */
template <class Floats>
struct Activations
{
    using Math = scorvane::VectorMath<Floats>;

    static float firstLane (typename Floats::Vector v)
    {
        float lanes[Floats::lanes];
        Floats::store (lanes, v);
        return lanes[0];
    }

    static float expm1 (float x) { return firstLane (Math::expm1 (Floats::broadcast (x))); }
    static float sigmoid (float x) { return 1.0f / (expm1 (-x) + 2.0f); }
    static float tanh (float x) { return firstLane (Math::tanh (Floats::broadcast (x))); }
};

struct LargestErrors
{
    double expm1BelowEightUlps = 0, expm1Ulps = 0, sigmoidAbsolute = 0, tanhAbsolute = 0, tanhUlps = 0;
};

// The bounds documented in neural/VectorMath.h. Without FMA the rounded
// n ln2 of the range reduction costs expm1 accuracy as |x| grows.
template <class Floats>
constexpr LargestErrors documentedBounds {};
template <>
constexpr LargestErrors documentedBounds<ScalarFloats> { 1.0, 34.3, 1.2e-7, 1.5e-7, 1.6 };
template <>
constexpr LargestErrors documentedBounds<FusedScalarFloats> { 2.6, 2.6, 1.2e-7, 1.5e-7, 1.6 };
// The compiler fuses its multiply-adds or not, depending on the target.
template <>
constexpr LargestErrors documentedBounds<GenericFloats> { 2.6, 34.3, 1.2e-7, 1.5e-7, 1.6 };

/** Every 331st float of either sign up to 87 in magnitude, where the argument
    is not yet clamped (some seven million values through every exponent),
    against double precision. */
template <class Floats>
LargestErrors measureLargestErrors()
{
    using A = Activations<Floats>;
    LargestErrors largest;
    std::uint32_t limitBits;
    const float limit = 87.0f;
    std::memcpy (&limitBits, &limit, sizeof limitBits);

    for (std::uint32_t bits = 0; bits <= limitBits; bits += 331)
    {
        for (const auto sign : { 1.0f, -1.0f })
        {
            float magnitude;
            std::memcpy (&magnitude, &bits, sizeof magnitude);
            const auto x = sign * magnitude;
            const auto xd = (double) x;

            const auto expm1Reference = std::expm1 (xd);
            if (expm1Reference != 0.0)
            {
                const auto ulps = std::abs (A::expm1 (x) - expm1Reference) / std::abs (expm1Reference) / ulp;
                largest.expm1Ulps = std::max (largest.expm1Ulps, ulps);
                if (magnitude < 8.0f)
                    largest.expm1BelowEightUlps = std::max (largest.expm1BelowEightUlps, ulps);
            }

            const auto sigmoidReference = 1.0 / (1.0 + std::exp (-xd));
            largest.sigmoidAbsolute = std::max (largest.sigmoidAbsolute, std::abs (A::sigmoid (x) - sigmoidReference));

            const auto tanhReference = std::tanh (xd);
            const auto tanhError = std::abs (A::tanh (x) - tanhReference);
            largest.tanhAbsolute = std::max (largest.tanhAbsolute, tanhError);
            if (tanhReference != 0.0)
                largest.tanhUlps = std::max (largest.tanhUlps, tanhError / std::abs (tanhReference) / ulp);
        }
    }
    return largest;
}

template <class Floats>
class VectorMathAccuracy : public testing::Test
{
};
using LaneTypes = testing::Types<ScalarFloats, FusedScalarFloats, GenericFloats>;
TYPED_TEST_SUITE (VectorMathAccuracy, LaneTypes);
} // namespace

TYPED_TEST (VectorMathAccuracy, staysWithinTheDocumentedErrorsAgainstDoublePrecision)
{
    const auto largest = measureLargestErrors<TypeParam>();
    const auto& bounds = documentedBounds<TypeParam>;
    EXPECT_LE (largest.expm1BelowEightUlps, bounds.expm1BelowEightUlps);
    EXPECT_LE (largest.expm1Ulps, bounds.expm1Ulps);
    EXPECT_LE (largest.sigmoidAbsolute, bounds.sigmoidAbsolute);
    EXPECT_LE (largest.tanhAbsolute, bounds.tanhAbsolute);
    EXPECT_LE (largest.tanhUlps, bounds.tanhUlps);
}

TYPED_TEST (VectorMathAccuracy, saturatesBeyondTheClampAndPassesNaNThrough)
{
    using A = Activations<TypeParam>;
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    for (const auto x : { 100.0f, 1.0e10f, infinity })
    {
        EXPECT_EQ (A::sigmoid (x), 1.0f) << x;
        EXPECT_LT (A::sigmoid (-x), 1.0e-37f) << x; // 1 / (1 + e^87)
        EXPECT_EQ (A::tanh (x), 1.0f) << x;
        EXPECT_EQ (A::tanh (-x), -1.0f) << x;
        EXPECT_TRUE (std::isfinite (A::expm1 (x))) << x;
        EXPECT_EQ (A::expm1 (-x), -1.0f) << x;
    }

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (std::isnan (A::expm1 (nan)));
    EXPECT_TRUE (std::isnan (A::sigmoid (nan)));
    EXPECT_TRUE (std::isnan (A::tanh (nan)));
}
