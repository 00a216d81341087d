// The gain that glides in decibels: the drive's and the make-up's.

#include "processor/DecibelGlide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/** The gains the glide applies to `numSamples` samples, fed in pieces of the given lengths. */
std::vector<double> gainsOf (DecibelGlide& glide, const std::vector<int>& pieces)
{
    // The buffer is sized to the sum of the pieces; a zero-length piece adds nothing.
    int total = 0;
    for (const auto piece : pieces)
        total += piece;

    juce::AudioBuffer<float> ones (2, total);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (ones.getWritePointer (channel), 1.0f, total);

    // Each piece continues at the offset where the last one stopped, so the glide's state must
    // carry across calls.
    int start = 0;
    for (const auto piece : pieces)
    {
        glide.apply (ones, start, piece);
        start += piece;
    }

    // The input is all ones, so each output sample is the gain itself.
    std::vector<double> gains;
    for (int i = 0; i < total; ++i)
    {
        EXPECT_EQ (ones.getSample (0, i), ones.getSample (1, i)) << "every channel gets the same gain";
        gains.push_back (ones.getSample (0, i));
    }
    return gains;
}

// A gain of 0 gives minus infinity here.
double decibels (double gain) { return 20.0 * std::log10 (gain); }
} // namespace

TEST (DecibelGlide, takesItsFirstTargetAtOnceThenGlidesLinearlyInDecibelsAndLandsOnTheTarget)
{
    // The same glide is checked on one 300-sample block and on uneven pieces that include an empty
    // one.
    for (const auto& pieces : { std::vector<int> { 300 }, std::vector<int> { 7, 1, 0, 93, 199 } })
    {
        DecibelGlide glide;
        glide.prepare (1000.0, 0.1); // 100 steps
        glide.setTargetDb (6.0f);
        // The first target is taken at once: the tenth sample is already at 6 dB, with no glide
        // from an earlier value.
        EXPECT_NEAR (decibels (gainsOf (glide, { 10 })[9]), 6.0, 1.0e-4);

        glide.setTargetDb (-24.0f);
        const auto gains = gainsOf (glide, pieces);
        // For example, sample 49 should sit at 6 - 30 * 50 / 100 = -9 dB, and sample 99 lands on
        // -24 dB.
        for (int i = 0; i < 100; ++i)
            ASSERT_NEAR (decibels (gains[(size_t) i]), 6.0 - 30.0 * (i + 1) / 100.0, 1.0e-3) << "sample " << i;
        for (size_t i = 100; i < gains.size(); ++i)
            ASSERT_EQ (gains[i], gains.back());
        EXPECT_NEAR (decibels (gains.back()), -24.0, 1.0e-5);
        EXPECT_EQ (glide.getCurrentDb(), -24.0f);
    }
}

TEST (DecibelGlide, aNewTargetMidGlideStartsAFullGlideFromWhereItIsAndSnappingEndsIt)
{
    DecibelGlide glide;
    glide.prepare (1000.0, 0.1);
    // The first target of 0 dB is taken at once, so only the move to -20 dB glides; 50 of its 100
    // steps leave it at -10 dB.
    glide.setTargetDb (0.0f);
    glide.setTargetDb (-20.0f);
    gainsOf (glide, { 50 });
    EXPECT_NEAR (glide.getCurrentDb(), -10.0f, 1.0e-4f);

    // A full 100-step glide starts from -10 dB toward 10 dB, 0.2 dB per step, so the first sample
    // is at -9.8 dB.
    glide.setTargetDb (10.0f);
    const auto gains = gainsOf (glide, { 100 });
    EXPECT_NEAR (decibels (gains[0]), -10.0 + 0.2, 1.0e-3);
    EXPECT_NEAR (decibels (gains[99]), 10.0, 1.0e-4);

    glide.setTargetDb (-40.0f);
    // Snapping skips the glide, so the very next sample is already at -40 dB.
    glide.snapToTarget();
    EXPECT_NEAR (decibels (gainsOf (glide, { 1 })[0]), -40.0, 1.0e-4);
}
