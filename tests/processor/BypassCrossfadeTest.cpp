// The crossfade between the processed and the bypassed signal that power and
// the host's bypass go through.

#include "processor/BypassCrossfade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
const int fadeLength = (int) std::lround (BypassCrossfade::fadeSeconds * sampleRate);

/** The share of the processed signal at each of `numSamples` samples: mixes
    a processed signal of 1 with a bypassed one of 0. */
std::vector<float> shares (BypassCrossfade& crossfade, int numSamples)
{
    juce::AudioBuffer<float> processed (2, numSamples), bypassed (2, numSamples);
    for (int channel = 0; channel < 2; ++channel)
    {
        juce::FloatVectorOperations::fill (processed.getWritePointer (channel), 1.0f, numSamples);
        juce::FloatVectorOperations::fill (bypassed.getWritePointer (channel), 0.0f, numSamples);
    }
    crossfade.mix (processed, bypassed);

    std::vector<float> result;
    for (int i = 0; i < numSamples; ++i)
        result.push_back (processed.getSample (1, i));
    return result;
}
} // namespace

TEST (BypassCrossfade, fadesOutAndInOverFifteenMillisecondsWithoutACornerAndReversesWhereItIs)
{
    BypassCrossfade crossfade;
    crossfade.prepare (sampleRate, 2, 4096, true);
    EXPECT_FALSE (crossfade.isFading());

    crossfade.setProcessing (false);
    ASSERT_TRUE (crossfade.isFading());
    const auto out = shares (crossfade, fadeLength + 10);
    for (int i = 0; i < fadeLength; ++i)
        ASSERT_NEAR (out[(size_t) i], 0.5 + 0.5 * std::cos (juce::MathConstants<double>::pi * (i + 1) / fadeLength), 1.0e-5) << i;
    EXPECT_EQ (out.back(), 0.0f);
    EXPECT_TRUE (crossfade.isBypassed());

    // Back on: the processed path is to start afresh, then fades in.
    crossfade.setProcessing (true);
    EXPECT_TRUE (crossfade.isResuming());
    const auto halfIn = shares (crossfade, fadeLength / 2);
    EXPECT_FALSE (crossfade.isResuming());
    EXPECT_NEAR (halfIn.back(), 0.5f, 1.0e-5f);

    // Off again half way: down from where it is, one step at a time.
    crossfade.setProcessing (false);
    const auto back = shares (crossfade, fadeLength);
    EXPECT_LT (back.front(), halfIn.back());
    EXPECT_GT (back.front(), halfIn[halfIn.size() - 3]);
    EXPECT_EQ (back[(size_t) (fadeLength / 2)], 0.0f);
}
