/*
 * Prepares a rate reducer and a first-order low-pass for each of channels 0 and 1, and turns a
 * Lo-Fi amount into a reduced rate and cutoff every block. Each sample passes through grid
 * quantisation, the reducer and the low-pass, in that order.
 */
#include "processor/LoFiStage.h"

#include "processor/AudioBandLimit.h"

#include <cmath>

void LoFiStage::prepare (double sampleRate)
{
    sampleReducerLeft.prepare (sampleRate);
    sampleReducerRight.prepare (sampleRate);

    // Each filter gets its own coefficient object here; every block rewrites it in place.
    const auto cutoff = (float) lowPassCutoffBelowHalfTheRate (20000.0, sampleRate);
    for (auto* filter : { &loFiFilterLeft, &loFiFilterRight })
    {
        filter->reset();
        filter->coefficients = new juce::dsp::IIR::Coefficients<float> (
            juce::dsp::IIR::ArrayCoefficients<float>::makeFirstOrderLowPass (sampleRate, cutoff));
    }
}

void LoFiStage::reset() noexcept
{
    loFiFilterLeft.reset();
    loFiFilterRight.reset();
}

LoFiStage::Rates LoFiStage::ratesFor (float redux, double sampleRate) noexcept
{
    // Moves linearly from the host rate at redux 0 to 2000 Hz at 1: at 48 kHz, 0.5 gives 2000 +
    // 0.5 * 46000 = 25000 Hz.
    const auto reducedRate = (double) loFiMinimumRate + (double) (1.0f - redux) * (sampleRate - (double) loFiMinimumRate);
    // At host rates below 2000 Hz, reducedRate is at least the host rate, so the min keeps the
    // host rate. The cutoff is the rounded rate divided by 3 in whole numbers: 25000 gives 8333
    // Hz. The target rate is at least 1 Hz.
    const auto rate = std::min (sampleRate, reducedRate);

    // nearbyint rounds halves to even in the default rounding mode.
    return { std::nearbyint (std::max (1.0, rate)), (float) ((long long) std::nearbyint (rate) / 3) };
}

void LoFiStage::setAmount (float redux, double sampleRate) noexcept
{
    const auto rates = ratesFor (redux, sampleRate);
    sampleReducerLeft.setTargetRate (rates.targetRate);
    sampleReducerRight.setTargetRate (rates.targetRate);

    // Designed once and copied into each filter's existing coefficient object, so both channels
    // change together without allocating.
    const auto design = juce::dsp::IIR::ArrayCoefficients<float>::makeFirstOrderLowPass (sampleRate, rates.cutoff);
    *loFiFilterLeft.coefficients = design;
    *loFiFilterRight.coefficients = design;
}

void LoFiStage::process (juce::AudioBuffer<float>& buffer, int numChannelsToProcess) noexcept
{
    SampleReducer* reducers[] = { &sampleReducerLeft, &sampleReducerRight };
    juce::dsp::IIR::Filter<float>* filters[] = { &loFiFilterLeft, &loFiFilterRight };
    const auto numChannels = std::min ({ numChannelsToProcess, buffer.getNumChannels(), 2 });

    float* channels[2] = { nullptr, nullptr };
    for (int channel = 0; channel < numChannels; ++channel)
        channels[channel] = buffer.getWritePointer (channel);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* data = channels[channel];
            auto x = data[i];
            x = quantiseToLoFiGrid (x);
            x = reducers[channel]->processSample (x);
            data[i] = filters[channel]->processSample (x);
        }
    }
}
