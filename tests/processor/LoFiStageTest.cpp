#include "processor/LoFiStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

TEST (LoFiStage, theReducedRateAndCutoffFollowTheLoFiAmount)
{
    struct Case
    {
        float amount;
        double sampleRate, targetRate;
        float cutoff;
    };

    const Case cases[] = {
        { 0.01f, 44100.0, 43679.0, 14559.0f }, { 0.5f, 44100.0, 23050.0, 7683.0f },
        { 0.75f, 44100.0, 12525.0, 4175.0f },  { 1.0f, 44100.0, 2000.0, 666.0f },
        { 0.01f, 48000.0, 47540.0, 15846.0f }, { 0.5f, 48000.0, 25000.0, 8333.0f },
        { 0.75f, 48000.0, 13500.0, 4500.0f },  { 1.0f, 48000.0, 2000.0, 666.0f },
    };

    for (const auto& c : cases)
    {
        const auto rates = LoFiStage::ratesFor (c.amount, c.sampleRate);
        EXPECT_EQ (rates.targetRate, c.targetRate) << c.amount << " at " << c.sampleRate;
        EXPECT_EQ (rates.cutoff, c.cutoff) << c.amount << " at " << c.sampleRate;
    }
}

namespace
{
/** First-order bilinear low-pass in double precision, prewarped at its cutoff.
    Its one state value is that of the transposed direct form, as the stage's
    filter keeps it, so that a change of cutoff takes effect the same way. */
class ReferenceLowPass
{
public:
    void setCutoff (double cutoff, double sampleRate)
    {
        const auto n = std::tan (3.141592653589793 * cutoff / sampleRate);
        b = n / (n + 1.0);
        a = (n - 1.0) / (n + 1.0);
    }

    double process (double x)
    {
        const auto y = b * x + state;
        state = b * x - a * y;
        return y;
    }

private:
    double b = 0.0, a = 0.0, state = 0.0;
};
} // namespace

TEST (LoFiStage, eachChannelIsHeldLikeItsReducerThenSmoothedAtTheCutoffAndAChangeTakesEffectInPlace)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 100;

    // Samples on a 2^-10 grid, which the stage's 2^-24 truncation leaves alone.
    std::mt19937 generator (7);
    std::uniform_int_distribution<int> steps (-1024, 1024);
    juce::AudioBuffer<float> input (2, 3000);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (channel, i, (float) steps (generator) / 1024.0f);

    LoFiStage stage;
    stage.prepare (sampleRate);
    SampleReducer reducers[2];
    ReferenceLowPass filters[2];
    for (auto& reducer : reducers)
        reducer.prepare (sampleRate);

    auto output = input;
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        // Amount 0.5 (25000 Hz, cutoff 8333 Hz), then 1.0 (2000 Hz, cutoff 666 Hz).
        const auto secondHalf = start >= input.getNumSamples() / 2;
        stage.setAmount (secondHalf ? 1.0f : 0.5f, sampleRate);
        for (int channel = 0; channel < 2; ++channel)
        {
            reducers[channel].setTargetRate (secondHalf ? 2000.0 : 25000.0);
            filters[channel].setCutoff (secondHalf ? 666.0 : 8333.0, sampleRate);
        }

        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, blockSize);
        stage.process (block, 2);

        for (int i = start; i < start + blockSize; ++i)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto expected = filters[channel].process (reducers[channel].processSample (input.getSample (channel, i)));
                ASSERT_NEAR (output.getSample (channel, i), expected, 2.0e-6) << "channel " << channel << " sample " << i;
            }
        }
    }
}

TEST (LoFiStage, withOneChannelToProcessTheSecondIsLeftAlone)
{
    LoFiStage stage;
    stage.prepare (44100.0);
    stage.setAmount (1.0f, 44100.0);

    juce::AudioBuffer<float> buffer (2, 256);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        buffer.setSample (0, i, std::sin (0.3f * (float) i));
        buffer.setSample (1, i, std::sin (0.3f * (float) i));
    }
    const auto before = buffer;

    stage.process (buffer, 1);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        ASSERT_EQ (buffer.getSample (1, i), before.getSample (1, i)) << "sample " << i;
    EXPECT_GT (std::abs (buffer.getSample (0, 200) - before.getSample (0, 200)), 1.0e-3f);
}

TEST (LoFiStage, belowFortyKilohertzItsPreparedLowPassStaysStableUntilTheFirstBlockSetsTheAmount)
{
    // 20 kHz is at or above half these rates: the preparation's low-pass is
    // held below half the rate, so the stage never runs an unstable filter.
    for (const auto sampleRate : { 8000.0, 22050.0, 32000.0, 40000.0 })
    {
        LoFiStage stage;
        stage.prepare (sampleRate);

        juce::AudioBuffer<float> buffer (2, 4096);
        std::mt19937 generator (3);
        std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, distribution (generator));

        const auto inputRms = buffer.getRMSLevel (0, 0, buffer.getNumSamples());
        stage.process (buffer, 2);

        // A low-pass never raises white noise's power (a pole outside the unit
        // circle sends it to infinity within a few hundred samples).
        EXPECT_LE (buffer.getRMSLevel (0, 3072, 1024), inputRms) << sampleRate;
        EXPECT_LE (buffer.getMagnitude (0, buffer.getNumSamples()), 2.0f) << sampleRate;
    }
}
