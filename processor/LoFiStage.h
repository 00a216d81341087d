#pragma once

#include "processor/SampleReducer.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** Makes the signal sound sampled at a lower rate: a fine amplitude grid, a
    sample-and-hold rate reducer and a first-order low-pass at a third of the
    reduced rate. Runs at the host rate on channels 0 and 1.
*/
class LoFiStage
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    /** Every block, whether the stage is on or not: a changed rate restarts the
        reducers. Updates the filters' coefficients in place (no allocation). */
    void setAmount (float redux, double sampleRate) noexcept;

    void process (juce::AudioBuffer<float>& buffer, int numChannelsToProcess) noexcept;

    struct Rates
    {
        double targetRate; // the reducers' rate in Hz, a whole number
        float cutoff;      // the low-pass cutoff in Hz, a whole number
    };

    /** The reduced rate and filter cutoff for a "Lo-Fi" amount (0.01..1). */
    static Rates ratesFor (float redux, double sampleRate) noexcept;

private:
    SampleReducer sampleReducerLeft, sampleReducerRight;
    juce::dsp::IIR::Filter<float> loFiFilterLeft, loFiFilterRight;

    // The reduced rate at "Lo-Fi" 1.0.
    static constexpr float loFiMinimumRate = 2000.0f;
};
