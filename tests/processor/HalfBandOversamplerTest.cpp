#include "processor/HalfBandOversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
/** The framework's oversampler configured as the chain used it, run beside ours
    on the same blocks. Between the two passes each oversampled sample is bent
    through a curve, as the chain's networks would, so that the down filter
    sees more than a band-limited copy of its input. */
class OversamplerTwins
{
public:
    OversamplerTwins (size_t numChannels, size_t factorExponent, size_t maximumBlockSize)
        : framework (numChannels, factorExponent, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false),
          ours (numChannels, factorExponent),
          frameworkInput ((int) numChannels, (int) maximumBlockSize),
          ourInput ((int) numChannels, (int) maximumBlockSize)
    {
        framework.initProcessing (maximumBlockSize);
        ours.initProcessing (maximumBlockSize);
    }

    /** Feeds a block of noise through both and returns the largest difference
        seen, up or down. */
    float runBlock (size_t numSamples, std::mt19937& random)
    {
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        for (int channel = 0; channel < frameworkInput.getNumChannels(); ++channel)
        {
            for (size_t i = 0; i < numSamples; ++i)
            {
                const auto x = noise (random);
                frameworkInput.setSample (channel, (int) i, x);
                ourInput.setSample (channel, (int) i, x);
            }
        }

        auto frameworkBlock = juce::dsp::AudioBlock<float> (frameworkInput).getSubBlock (0, numSamples);
        auto ourBlock = juce::dsp::AudioBlock<float> (ourInput).getSubBlock (0, numSamples);

        auto frameworkUp = framework.processSamplesUp (frameworkBlock);
        auto ourUp = ours.processSamplesUp (ourBlock);
        EXPECT_EQ (ourUp.getNumSamples(), frameworkUp.getNumSamples());
        EXPECT_EQ (ourUp.getNumChannels(), frameworkUp.getNumChannels());

        float largest = 0.0f;
        for (size_t channel = 0; channel < frameworkUp.getNumChannels(); ++channel)
        {
            for (size_t i = 0; i < frameworkUp.getNumSamples(); ++i)
            {
                const auto expected = frameworkUp.getSample ((int) channel, (int) i);
                largest = std::max (largest, std::abs (ourUp.getSample ((int) channel, (int) i) - expected));
                const auto bent = std::tanh (3.0f * expected);
                frameworkUp.setSample ((int) channel, (int) i, bent);
                ourUp.setSample ((int) channel, (int) i, bent);
            }
        }

        framework.processSamplesDown (frameworkBlock);
        ours.processSamplesDown (ourBlock);

        for (size_t channel = 0; channel < frameworkBlock.getNumChannels(); ++channel)
            for (size_t i = 0; i < numSamples; ++i)
                largest = std::max (largest, std::abs (ourBlock.getSample ((int) channel, (int) i)
                                                       - frameworkBlock.getSample ((int) channel, (int) i)));
        return largest;
    }

    juce::dsp::Oversampling<float> framework;
    HalfBandOversampler ours;

private:
    juce::AudioBuffer<float> frameworkInput, ourInput;
};

// Block lengths that straddle the 16-sample groups and the filters' histories
// (about 50 samples), including the empty block and the largest prepared one.
constexpr size_t blockSequence[] = { 1, 7, 512, 0, 3, 64, 100, 17, 512, 16, 15, 33, 2 };

// Each output is the framework's own sum in its own order, so only a compiler
// contracting differently on either side could tell them apart.
constexpr float sameSamples = 1.0e-6f;
} // namespace

TEST (HalfBandOversampler, givesTheFrameworksSamplesAndLatencyForAnyBlockSequence)
{
    struct Case
    {
        size_t numChannels, factorExponent;
    };

    for (const auto& c : { Case { 2, 1 }, Case { 1, 1 }, Case { 2, 0 }, Case { 1, 0 } })
    {
        SCOPED_TRACE (testing::Message() << c.numChannels << " channels, factor exponent " << c.factorExponent);
        OversamplerTwins twins (c.numChannels, c.factorExponent, 512);
        EXPECT_EQ (twins.ours.getLatencyInSamples(), twins.framework.getLatencyInSamples());

        std::mt19937 random (7);
        float largest = 0.0f;
        for (int pass = 0; pass < 4; ++pass)
            for (auto numSamples : blockSequence)
                largest = std::max (largest, twins.runBlock (numSamples, random));

        EXPECT_LE (largest, sameSamples);
    }
}

TEST (HalfBandOversampler, resetForgetsEverythingHeard)
{
    OversamplerTwins twins (2, 1, 512);
    std::mt19937 random (3);
    twins.runBlock (300, random);

    // Anything of the first block left in one of our histories would show
    // against the framework's cleared delay lines.
    twins.ours.reset();
    twins.framework.reset();
    float largest = 0.0f;
    for (auto numSamples : blockSequence)
        largest = std::max (largest, twins.runBlock (numSamples, random));

    EXPECT_LE (largest, sameSamples);
}
